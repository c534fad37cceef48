#pragma once
// PNG files read by kzhost itself: every chunk's CRC, the header's fields,
// the palette and the exact length of the inflated data are checked.
#include <cstddef>
#include <cstdint>

#include "host/pictures/picture_reader.h"

namespace kzhost {

bool LooksLikePng(const std::uint8_t* data, std::size_t size);
// Reads the signature and the header chunk (IHDR); throws a PictureError
// when they are broken. The decode walks the chunks after it, then reads the
// picture data again in pieces as it inflates it, row by row: it holds the
// picture and buffers of fixed size, never the file. `source` gives the
// bytes of a file of `size` bytes and outlives the reader.
PictureReaderPtr OpenPng(const ByteSource& source, std::uint64_t size);
// The same for a file in memory.
PictureReaderPtr OpenPng(const std::uint8_t* data, std::size_t size);

}  // namespace kzhost
