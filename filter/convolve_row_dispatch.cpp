// The one place that chooses a convolution path.
#include "filter/convolve_row.h"

void ConvolveRow(std::uint8_t* out, const std::uint8_t* prevRow,
                 const std::uint8_t* curRow, const std::uint8_t* nextRow,
                 std::uint8_t* paddedPrev, std::uint8_t* paddedCur,
                 std::uint8_t* paddedNext, std::int32_t width,
                 const FilterParams* params) {
    ConvolveRowScalar(out, prevRow, curRow, nextRow, paddedPrev, paddedCur,
                      paddedNext, width, params);
}
