#pragma once
// The vector paths of UnfilterPngRow, chosen in png_row_unfilter_dispatch.cpp.
#include <cstddef>
#include <cstdint>

#include "host/pictures/png/png_format.h"

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define KZ_PNG_UNFILTER_SSE2 1
#endif

namespace kzhost {

#if defined(KZ_PNG_UNFILTER_SSE2)
// Up for any pixel size; Sub, Average and Paeth for 3, 4, 6 and 8 bytes per
// pixel (a pixel at a time, each needing the one before). False for the rest,
// which the caller leaves to the scalar reference.
bool UnfilterPngRowSse2(PngFilterType type, const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out,
                        std::size_t length, std::size_t bpp);
#endif

}  // namespace kzhost
