#pragma once
// JPEG files, decoded by libjpeg-turbo (host/pictures/jpeg_session.*) as
// ImageMagick, libvips and OpenCV decode them, with every damage refused:
// a cut or corrupt scan, a component that no scan codes, more scans than
// any encoder makes. The size is checked from libjpeg's header read before
// any pixel memory, and the EXIF orientation turns the picture upright.
#include <cstddef>
#include <cstdint>

#include "host/pictures/picture_reader.h"

namespace kzhost {

// A JPEG's RGB result within 2 GiB (3 bytes per pixel); with libjpeg's
// coefficient buffer for a file of several scans (up to 6 bytes per pixel
// more) the decode stays within about 6.4 GB.
constexpr std::int64_t kMaxJpegPixels = (2147483647 - 1) / 3;  // 715,827,882

bool LooksLikeJpeg(const std::uint8_t* data, std::size_t size);
// The size as displayed (after the orientation), from the markers up to
// the first scan.
PictureInfo ReadJpegInfo(const std::uint8_t* data, std::size_t size);
// The whole picture, upright. Reads the header once: its size is checked
// against `limits` (CheckPictureSize) before any pixel memory is taken.
PictureFile DecodeJpeg(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits,
                       const ProgressFn& progress);
// The codec's way in: Info is ReadJpegInfo, Decode is DecodeJpeg (whose own
// header read the size check and the decode share).
PictureReaderPtr OpenJpeg(const std::uint8_t* data, std::size_t size);

}  // namespace kzhost
