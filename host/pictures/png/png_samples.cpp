/*
 * Interleaves separate colour and alpha rows into one packed row, from either RGB or single-byte
 * grey input. Null alpha means no alpha channel in the output.
 */
#include "host/pictures/png/png_samples.h"

#include <cstring>

namespace kzhost {

void PngSamples(const std::uint8_t* rgb, const std::uint8_t* alpha, std::size_t width, bool grey, std::uint8_t* out) {
    if (grey && alpha == nullptr) {
        // Green and blue are dropped without a check, so the caller must know that they equal red.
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

void PngSamplesOfGrey(const std::uint8_t* grey, const std::uint8_t* alpha, std::size_t width, bool greyFile,
                      std::uint8_t* out) {
    const std::size_t channels = PngChannelsOf(greyFile, alpha != nullptr);
    for (std::size_t x = 0; x < width; ++x, out += channels) {
        out[0] = grey[x];
        if (!greyFile) out[1] = out[2] = grey[x];
        // Alpha comes last: index 1 of 2 channels in a grey file, 3 of 4 in a colour one.
        if (alpha != nullptr) out[channels - 1] = alpha[x];
    }
}

}  // namespace kzhost
