// Which records the vector paths compute exactly.
#include <algorithm>
#include <cstdlib>

#include "filter/convolve_row_simd.h"

bool MakePlusKernel(const FilterParams& record, PlusKernel* kernel) {
    const std::int32_t* w = record.weights;
    if (w[0] != 0 || w[2] != 0 || w[6] != 0 || w[8] != 0) return false;
    if (w[1] != w[3] || w[1] != w[5] || w[1] != w[7]) return false;
    if (record.useByte0 == 0 || record.useByte1 == 0 || record.useByte2 == 0) return false;
    // Division by 1 or none leaves the sum alone; by -1 it negates it exactly.
    std::int64_t sign = 1;
    if (record.divisor == -1) {
        sign = -1;
    } else if (record.divisor != 0 && record.divisor != 1) {
        return false;
    }
    const std::int64_t side = sign * w[1];
    const std::int64_t centre = sign * w[4];
    if (4 * std::llabs(side) + std::llabs(centre) > kMaxPlusWeight) return false;
    // |sum| <= 127 * 255 = 32385, so sum + saturated bias clamps to the same
    // byte as sum + bias: a bias beyond 16 bits pushes it past 0...255 either way.
    const std::int64_t bias = std::min<std::int64_t>(std::max<std::int64_t>(record.bias, -32768), 32767);
    kernel->side = static_cast<std::int16_t>(side);
    kernel->centre = static_cast<std::int16_t>(centre);
    kernel->bias = static_cast<std::int16_t>(bias);
    return true;
}
