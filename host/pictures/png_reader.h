#pragma once
// PNG files read by kzhost itself on zlib: every chunk's CRC, the header's
// fields, the palette and the exact length of the inflated data are checked.
#include <cstddef>
#include <cstdint>

#include "host/pictures/picture_file.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool LooksLikePng(const std::uint8_t* data, std::size_t size);
// The size from IHDR; throws a PictureError when the header is broken.
PictureInfo ReadPngInfo(const std::uint8_t* data, std::size_t size);
// The whole picture; the caller has checked ReadPngInfo's size.
PictureFile DecodePng(const std::uint8_t* data, std::size_t size, const ProgressFn& progress);

}  // namespace kzhost
