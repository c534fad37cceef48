#pragma once
// The vector paths of the row convolution, one per instruction set. They
// cover "plus-shaped" records, the run's two contour kernels among them:
// corners 0, one weight for the four direct neighbours, one for the centre,
// small enough that every sum fits a signed 16-bit lane. Any other record
// belongs to the scalar reference. Exposed so that tests and fuzz targets can
// hold each path against the reference; the product goes through ConvolveRow.
#include <cstdint>

#include "settings/filter_params.h"

// A record narrowed to what the vector paths compute:
// clamp(side * (above + below + left + right) + centre * pixel + bias).
struct PlusKernel {
    std::int16_t side;
    std::int16_t centre;
    std::int16_t bias;  // the record's bias, saturated to 16 bits
};

// Largest 4 * |side| + |centre|: 127 * 255 plus a saturated bias stays a
// faithful 16-bit sum for the clamp to a byte.
constexpr std::int64_t kMaxPlusWeight = 127;

// True, with `kernel` filled in, when the vector paths give exactly the
// reference's bytes for `record`: plus-shaped weights within kMaxPlusWeight,
// divisor 0, 1 or -1, all three byte switches on.
bool MakePlusKernel(const FilterParams& record, PlusKernel* kernel);

// Exact truncating division by 3 for 0 <= sum <= 765 (three bytes), as the
// grey step computes it in 16-bit lanes: one multiply-high, no shift
// (3 * 0x5556 = 2^16 + 2, an error that stays below a third for sums under 2^15).
constexpr std::uint32_t kThirdMultiplier = 0x5556;
constexpr std::uint32_t DivideSumBy3(std::uint32_t sum) {
    return (sum * kThirdMultiplier) >> 16;
}

// `width` pixels of `out` from the three source rows with `kernel`, made grey
// when `achromatic`; the result equals ConvolveRowScalar (then
// MakeRowAchromatic) for the record the kernel came from. Reads only the
// 3 * width bytes of each source row and writes only the 3 * width bytes of
// `out`; builds no padded rows. width <= 0 does nothing. When `keep` is not
// null, the 3 * width bytes of curRow are copied into it in the same pass
// (the run's copy of the current row into the previous one): keep may be
// prevRow itself, which is then read before it is overwritten, or a row of
// its own, but no other of the rows.
void ConvolvePlusRowSse2(std::uint8_t* out, const std::uint8_t* prevRow,
                         const std::uint8_t* curRow, const std::uint8_t* nextRow,
                         std::int32_t width, const PlusKernel& kernel, bool achromatic,
                         std::uint8_t* keep);
// The same with AVX2; only where CpuHasAvx2().
void ConvolvePlusRowAvx2(std::uint8_t* out, const std::uint8_t* prevRow,
                         const std::uint8_t* curRow, const std::uint8_t* nextRow,
                         std::int32_t width, const PlusKernel& kernel, bool achromatic,
                         std::uint8_t* keep);
