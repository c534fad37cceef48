#pragma once
// JPEG files, decoded by libjpeg-turbo (host/pictures/jpeg/jpeg_session.*) as
// ImageMagick, libvips and OpenCV decode them, with every damage refused:
// a cut or corrupt scan, a component that no scan codes, more scans than
// any encoder makes. The size is known from libjpeg's header read before
// any pixel memory, and the EXIF orientation turns the picture upright.
#include <cstddef>
#include <cstdint>

#include "host/pictures/byte_reader.h"
#include "host/pictures/picture_reader.h"

namespace kzhost {

// A JPEG's RGB result within 2 GiB (3 bytes per pixel); with libjpeg's
// coefficient buffer for a file of several scans (up to 6 bytes per pixel
// more) the decode stays within about 6.4 GB.
constexpr std::int64_t kMaxJpegPixels = (2147483647 - 1) / 3;  // 715,827,882

bool LooksLikeJpeg(const std::uint8_t* data, std::size_t size);
// Reads the markers up to the first scan, once; Info gives the size as
// displayed (after the orientation), and Decode goes on with the same
// decompressor to the whole picture, upright, reading the file in pieces.
PictureReaderPtr OpenJpeg(ByteReader bytes);

}  // namespace kzhost
