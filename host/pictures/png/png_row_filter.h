#pragma once
// PNG's row filters both ways: one row's bytes turned into a filter byte and
// the differences that compress better, and those differences turned back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/pictures/png/png_format.h"

namespace kzhost {

// The Paeth predictor, of the pixel to the left (a), above (b) and above
// left (c): whichever is nearest to a + b - c, ties to a, then b.
inline std::uint8_t PngPaeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// The writer's choice: one filter type for every row, or per row the one
// whose bytes look smallest.
enum class PngRowFilter { None, Sub, Up, Average, Paeth, Adaptive };

// `out` takes 1 + length bytes; `prior` is the row above (all zero for the
// first row), `bpp` the bytes per pixel.
// Takes the fastest path that gives FilterPngRowScalar's bytes.
void FilterPngRow(PngRowFilter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
                  std::size_t bpp, std::uint8_t* out);
// The plain reference that the faster path must equal.
void FilterPngRowScalar(PngRowFilter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
                        std::size_t bpp, std::uint8_t* out);

// Undoes `type` on one row of `length` bytes: `in` holds the filtered
// bytes, `prior` the row above unfiltered (all zero for the first row of a
// pass), `out` takes the row. `out` may be `in`, or lie before it when the
// two overlap: each byte is read before any byte before it is written.
// Takes the fastest path that gives UnfilterPngRowScalar's bytes.
void UnfilterPngRow(PngFilterType type, const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out,
                    std::size_t length, std::size_t bpp);

// The plain reference that every faster path must equal.
void UnfilterPngRowScalar(PngFilterType type, const std::uint8_t* in, const std::uint8_t* prior,
                          std::uint8_t* out, std::size_t length, std::size_t bpp);

}  // namespace kzhost
