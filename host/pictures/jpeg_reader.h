#pragma once
// JPEG files: kzhost walks the markers itself (a frame, a scan and the end
// marker, enough scan data for the blocks the frame claims, no coding that
// the decoder lacks), then stb_image decodes the pixels and the EXIF
// orientation turns them upright.
#include <cstddef>
#include <cstdint>

#include "host/pictures/picture_file.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

// What kzhost's JPEG decoder holds: 3 bytes per pixel within a signed
// 32-bit allocation (stb_image's sizes are int).
constexpr std::int64_t kMaxJpegPixels = (2147483647 - 1) / 3;  // 715,827,882

bool LooksLikeJpeg(const std::uint8_t* data, std::size_t size);
// The size as displayed (after the orientation), from the frame header.
PictureInfo ReadJpegInfo(const std::uint8_t* data, std::size_t size);
// The whole picture, upright; the caller has checked ReadJpegInfo's size.
PictureFile DecodeJpeg(const std::uint8_t* data, std::size_t size, const ProgressFn& progress);

}  // namespace kzhost
