#include "host/pictures/png/png_samples.h"

#include <cstring>

namespace kzhost {

void PngSamples(const std::uint8_t* rgb, const std::uint8_t* alpha, std::size_t width, bool grey, std::uint8_t* out) {
    if (grey && alpha == nullptr) {
        for (std::size_t x = 0; x < width; ++x) out[x] = rgb[x * 3];
    } else if (grey) {
        for (std::size_t x = 0; x < width; ++x) {
            out[x * 2] = rgb[x * 3];
            out[x * 2 + 1] = alpha[x];
        }
    } else if (alpha == nullptr) {
        std::memcpy(out, rgb, width * 3);
    } else {
        for (std::size_t x = 0; x < width; ++x) {
            std::memcpy(out + x * 4, rgb + x * 3, 3);
            out[x * 4 + 3] = alpha[x];
        }
    }
}

}  // namespace kzhost
