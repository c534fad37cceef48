#pragma once
// BMP's run-length compression (RLE8 and RLE4): runs, end of line, end of
// picture, delta moves and absolute runs, turned into palette indices. Plain
// C++.
#include <cstdint>
#include <functional>

#include "host/pictures/byte_reader.h"

namespace kzhost {

// Calls `pixel(x, fileRow, index)` for every pixel the data sets, rows in
// the file's order (row 0 the bottom one); pixels that the data skips are
// not called. The data is read from `bytes` on from its offset to the
// file's end, a few bytes at a time. `bits` is 8 or 4. Throws a
// PictureError for a run that goes past its row or the picture, and for
// data that ends before its end marker.
void DecodeBmpRle(ByteReader& bytes, int bits, std::int64_t width, std::int64_t height,
                  const std::function<void(std::int64_t x, std::int64_t fileRow, std::uint8_t index)>& pixel,
                  const std::function<void(std::int64_t rowsDone)>& rowDone);

}  // namespace kzhost
