#pragma once
// PNG files read by kzhost itself: every chunk's CRC, the header's fields,
// the palette and the exact length of the inflated data are checked.
#include <cstddef>
#include <cstdint>

#include "host/pictures/byte_reader.h"
#include "host/pictures/picture_reader.h"

namespace kzhost {

bool LooksLikePng(const std::uint8_t* data, std::size_t size);
// Reads the header chunk (IHDR) after the signature, which the caller has
// seen; throws a PictureError when it is broken. The decode walks the
// chunks after it, then reads the picture data again in pieces as it
// inflates it, row by row: it holds the picture and buffers of fixed size,
// never the file.
PictureReaderPtr OpenPng(ByteReader bytes);

}  // namespace kzhost
