// The one place that chooses how a row's filter is undone: the SSE2 path
// where it covers the row, the scalar reference otherwise.
#include "host/pictures/png/png_row_filter.h"

#include <cstring>

#include "host/pictures/png/png_row_unfilter_simd.h"

namespace kzhost {

void UnfilterPngRow(PngFilterType type, const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out,
                    std::size_t length, std::size_t bpp) {
    if (type == PngFilterType::None) {
        if (out != in && length > 0) std::memmove(out, in, length);
        return;
    }
#if defined(KZ_PNG_UNFILTER_SSE2)
    if (UnfilterPngRowSse2(type, in, prior, out, length, bpp)) return;
#endif
    UnfilterPngRowScalar(type, in, prior, out, length, bpp);
}

}  // namespace kzhost
