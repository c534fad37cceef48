#pragma once
// PNG's row filters: one row's bytes turned into a filter byte and the
// differences that compress better.
#include <cstddef>
#include <cstdint>

#include "host/pictures/png_format.h"

namespace kzhost {

// The writer's choice: one filter type for every row, or per row the one
// whose bytes look smallest.
enum class PngRowFilter { None, Sub, Up, Average, Paeth, Adaptive };

// `out` takes 1 + length bytes; `prior` is the row above (all zero for the
// first row), `bpp` the bytes per pixel.
void FilterPngRow(PngRowFilter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
                  std::size_t bpp, std::uint8_t* out);

}  // namespace kzhost
