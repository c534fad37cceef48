#pragma once
// Uncompressed BMP files read by kzhost itself: the headers are checked and
// the file must hold every row that the header claims.
#include <cstddef>
#include <cstdint>

#include "host/pictures/picture_file.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

bool LooksLikeBmp(const std::uint8_t* data, std::size_t size);
PictureInfo ReadBmpInfo(const std::uint8_t* data, std::size_t size);
// The whole picture; the caller has checked ReadBmpInfo's size.
PictureFile DecodeBmp(const std::uint8_t* data, std::size_t size, const ProgressFn& progress);

}  // namespace kzhost
