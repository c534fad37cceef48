#pragma once
// One output row of a 3x3 convolution over rows of 3-byte pixels.
#include <cstdint>

#include "settings/filter_params.h"

// Bytes a padded row needs: the row with its first and last pixel repeated.
inline constexpr std::int64_t PaddedRowBytes(std::int32_t width) {
    return 3 * (static_cast<std::int64_t>(width) + 2);
}

// Computes `width` pixels of `out` from the row above, the row itself and the
// row below, with the record's weights, divisor, bias and byte switches.
// The padded rows are scratch of at least PaddedRowBytes(width) each and may
// be overwritten. Nothing outside the given rows is touched; width <= 0 does
// nothing. Picks the fastest path that gives the reference's result.
void ConvolveRow(std::uint8_t* out, const std::uint8_t* prevRow,
                 const std::uint8_t* curRow, const std::uint8_t* nextRow,
                 std::uint8_t* paddedPrev, std::uint8_t* paddedCur,
                 std::uint8_t* paddedNext, std::int32_t width,
                 const FilterParams* params);

// ConvolveRow, then MakeRowAchromatic over `out`; in one pass where a vector
// path covers the record.
void ConvolveRowAchromatic(std::uint8_t* out, const std::uint8_t* prevRow,
                           const std::uint8_t* curRow, const std::uint8_t* nextRow,
                           std::uint8_t* paddedPrev, std::uint8_t* paddedCur,
                           std::uint8_t* paddedNext, std::int32_t width,
                           const FilterParams* params);

// The run's step over one row: ConvolveRow, or ConvolveRowAchromatic when
// `achromatic`, then the 3 * width bytes of curRow copied into prevRow, which
// thus holds the previous row of the next step. Where a vector path covers
// the record, the copy is made in the same pass: each byte of prevRow is
// overwritten only after the row's last read of it.
void ConvolveRowAndAdvance(std::uint8_t* out, std::uint8_t* prevRow, const std::uint8_t* curRow,
                           const std::uint8_t* nextRow, std::uint8_t* paddedPrev,
                           std::uint8_t* paddedCur, std::uint8_t* paddedNext, std::int32_t width,
                           const FilterParams* params, bool achromatic);

// The scalar reference, which every faster path must equal byte for byte.
void ConvolveRowScalar(std::uint8_t* out, const std::uint8_t* prevRow,
                       const std::uint8_t* curRow, const std::uint8_t* nextRow,
                       std::uint8_t* paddedPrev, std::uint8_t* paddedCur,
                       std::uint8_t* paddedNext, std::int32_t width,
                       const FilterParams* params);

// Copies a source row into its padded row: first pixel, the row, last pixel.
// width <= 0 touches nothing.
void PadRow(std::uint8_t* padded, const std::uint8_t* row, std::int32_t width);
