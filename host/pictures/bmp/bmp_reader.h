#pragma once
// BMP files read by kzhost itself: the headers are checked, and the file
// must hold every row that the header claims, uncompressed or run-length
// compressed (RLE8, RLE4).
#include <cstddef>
#include <cstdint>

#include "host/pictures/byte_reader.h"
#include "host/pictures/picture_reader.h"

namespace kzhost {

bool LooksLikeBmp(const std::uint8_t* data, std::size_t size);
// Reads the file header, the picture header, the colour masks and the
// palette; throws a PictureError when they are broken. The decode reads the
// rows in pieces, never the whole file.
PictureReaderPtr OpenBmp(ByteReader bytes);

}  // namespace kzhost
