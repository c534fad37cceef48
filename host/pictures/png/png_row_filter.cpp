#include "host/pictures/png/png_row_filter.h"

#include <cstring>

namespace kzhost {
namespace {

void Apply(int type, const std::uint8_t* x, const std::uint8_t* b, std::size_t length, std::size_t bpp,
              std::uint8_t* out) {
    out[0] = static_cast<std::uint8_t>(type);
    std::uint8_t* d = out + 1;
    const std::size_t head = bpp < length ? bpp : length;
    switch (type) {
        case 0: std::memcpy(d, x, length); break;
        case 1:
            std::memcpy(d, x, head);
            for (std::size_t i = bpp; i < length; ++i) d[i] = static_cast<std::uint8_t>(x[i] - x[i - bpp]);
            break;
        case 2:
            for (std::size_t i = 0; i < length; ++i) d[i] = static_cast<std::uint8_t>(x[i] - b[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < head; ++i) d[i] = static_cast<std::uint8_t>(x[i] - (b[i] >> 1));
            for (std::size_t i = bpp; i < length; ++i) d[i] = static_cast<std::uint8_t>(x[i] - ((x[i - bpp] + b[i]) >> 1));
            break;
        default:
            for (std::size_t i = 0; i < head; ++i) d[i] = static_cast<std::uint8_t>(x[i] - b[i]);
            for (std::size_t i = bpp; i < length; ++i) {
                d[i] = static_cast<std::uint8_t>(x[i] - PngPaeth(x[i - bpp], b[i], b[i - bpp]));
            }
    }
}

// The usual heuristic: the filter whose bytes, read as signed, sum smallest.
std::uint64_t Cost(const std::uint8_t* d, std::size_t length) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) sum += d[i] < 128 ? d[i] : 256u - d[i];
    return sum;
}

}  // namespace

void FilterPngRow(PngRowFilter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
                  std::size_t bpp, std::uint8_t* out) {
    if (filter != PngRowFilter::Adaptive) {
        Apply(static_cast<int>(filter), row, prior, length, bpp, out);
        return;
    }
    // Tried into `out` in turn; the best is written again at the end unless
    // it was the last one tried.
    int best = 0;
    std::uint64_t bestCost = ~std::uint64_t{0};
    for (int type = 0; type <= 4; ++type) {
        Apply(type, row, prior, length, bpp, out);
        const std::uint64_t cost = Cost(out + 1, length);
        if (cost < bestCost) {
            bestCost = cost;
            best = type;
        }
    }
    if (best != 4) Apply(best, row, prior, length, bpp, out);
}

}  // namespace kzhost
