#pragma once
// PNG's row filters: one row's bytes turned into a filter byte and the
// differences that compress better.
#include <cstddef>
#include <cstdint>

#include "host/pictures/png_writer.h"

namespace kzhost {

// `out` takes 1 + length bytes; `prior` is the row above (all zero for the
// first row), `bpp` the bytes per pixel.
void FilterPngRow(PngRowFilter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
                  std::size_t bpp, std::uint8_t* out);

}  // namespace kzhost
