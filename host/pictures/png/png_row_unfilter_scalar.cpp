// The row filters undone byte by byte: the reference for the vector paths.
#include "host/pictures/png/png_row_filter.h"

namespace kzhost {

// `prior` must be a separate buffer from `out`: Paeth still reads prior[i - bpp] after out[i -
// bpp] is written.
void UnfilterPngRowScalar(PngFilterType type, const std::uint8_t* in, const std::uint8_t* prior,
                          std::uint8_t* out, std::size_t length, std::size_t bpp) {
    // The first pixel has no left neighbour, so its bytes count that as zero; the minimum keeps a
    // row shorter than a pixel in bounds.
    const std::size_t head = bpp < length ? bpp : length;
    switch (type) {
        case PngFilterType::None:
            for (std::size_t i = 0; i < length; ++i) out[i] = in[i];
            break;
        case PngFilterType::Sub:
            for (std::size_t i = 0; i < head; ++i) out[i] = in[i];
            // Ascending order matters: out[i - bpp] must already be unfiltered. Sums wrap modulo
            // 256, so 200 + 100 gives 44.
            for (std::size_t i = bpp; i < length; ++i) out[i] = static_cast<std::uint8_t>(in[i] + out[i - bpp]);
            break;
        case PngFilterType::Up:
            for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
            break;
        case PngFilterType::Average:
            for (std::size_t i = 0; i < head; ++i) out[i] = static_cast<std::uint8_t>(in[i] + (prior[i] >> 1));
            for (std::size_t i = bpp; i < length; ++i) {
                // The sum is an int, so its ninth bit survives the shift: (255 + 254) >> 1 is 254.
                out[i] = static_cast<std::uint8_t>(in[i] + ((out[i - bpp] + prior[i]) >> 1));
            }
            break;
        case PngFilterType::Paeth:
            // With left and upper left zero, the Paeth predictor is the byte above.
            for (std::size_t i = 0; i < head; ++i) out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
            for (std::size_t i = bpp; i < length; ++i) {
                out[i] = static_cast<std::uint8_t>(in[i] + PngPaeth(out[i - bpp], prior[i], prior[i - bpp]));
            }
            break;
    }
}

}  // namespace kzhost
