#pragma once
// PNG files read by kzhost itself: every chunk's CRC, the header's fields,
// the palette and the exact length of the inflated data are checked.
#include <cstddef>
#include <cstdint>

#include "host/pictures/picture_reader.h"

namespace kzhost {

bool LooksLikePng(const std::uint8_t* data, std::size_t size);
// Reads the signature and the header chunk (IHDR); throws a PictureError
// when they are broken. The decode walks the chunks after it. `writable`,
// when given, is `data` itself, whose bytes the decode may then rearrange
// (it joins the IDAT chunks in place rather than in a copy).
PictureReaderPtr OpenPng(const std::uint8_t* data, std::size_t size, std::uint8_t* writable = nullptr);

}  // namespace kzhost
