#include <cstring>

#include "filter/convolve_row.h"

void PadRow(std::uint8_t* padded, const std::uint8_t* row, std::int32_t width) {
    // An empty row has no end pixels to repeat.
    if (width <= 0) return;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    std::memcpy(padded + 3, row, rowBytes);
    std::memcpy(padded, row, 3);
    std::memcpy(padded + rowBytes + 3, row + rowBytes - 3, 3);
}

namespace {

// Sums are formed in 64 bits, wide enough for any record: nine products of a
// 32-bit weight and a byte, the division (INT32_MIN / -1 included) and the
// bias cannot overflow. The result is then clamped to a byte, so for every
// record whose 32-bit sums do not overflow it is the 32-bit result.
std::uint8_t ClampToByte(std::int64_t value) {
    return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

void ConvolveRowScalar(std::uint8_t* out, const std::uint8_t* prevRow,
                       const std::uint8_t* curRow, const std::uint8_t* nextRow,
                       std::uint8_t* paddedPrev, std::uint8_t* paddedCur,
                       std::uint8_t* paddedNext, std::int32_t width,
                       const FilterParams* params) {
    if (width <= 0) return;
    PadRow(paddedPrev, prevRow, width);
    PadRow(paddedCur, curRow, width);
    PadRow(paddedNext, nextRow, width);

    // Vertical offset -1, 0, +1.
    const std::uint8_t* const padded[3] = {paddedPrev, paddedCur, paddedNext};
    // Byte c of a pixel is governed by its own switch; offset 44 is byte 2.
    const std::int32_t useByte[3] = {params->useByte0, params->useByte1, params->useByte2};

    for (std::int64_t x = 0; x < width; ++x) {
        for (int c = 0; c < 3; ++c) {
            std::int64_t sum = 0;
            for (int i = 0; i < 9; ++i) {
                const std::int32_t weight = params->weights[i];
                if (weight == 0 && i != 4) continue;
                // Padded pixel x + 1 is source pixel x; i / 3 - 1 is the
                // horizontal offset, i % 3 - 1 the vertical one.
                const std::int64_t column = x + 1 + (i / 3 - 1);
                sum += static_cast<std::int64_t>(weight) * padded[i % 3][3 * column + c];
            }
            if (params->divisor != 0) sum /= params->divisor;  // truncates toward zero
            sum += params->bias;
            const std::size_t at = static_cast<std::size_t>(3 * x + c);
            out[at] = useByte[c] != 0 ? ClampToByte(sum) : curRow[at];
        }
    }
}
