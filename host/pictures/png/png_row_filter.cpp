// The row filters, made from the row and the row above alone: every byte
// can be made at once, so the vector path takes 16 bytes a step for each
// filter (Average by the rounded average less its carry, Paeth's distances
// in 16-bit lanes) and the adaptive filter's costs 16 at a time. The rest
// of a row, rows shorter than a step (a picture a pixel wide has 200,000
// of them, where setting up a step would cost more than it saves) and a
// processor without SSE2 take the plain reference.
#include "host/pictures/png/png_row_filter.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#define KZ_PNG_FILTER_SSE2 1
#include <emmintrin.h>
#endif

namespace kzhost {
namespace {

// The plain reference: one byte at a time.
void ApplyScalar(int type, const std::uint8_t* x, const std::uint8_t* b, std::size_t length, std::size_t bpp,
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
std::uint64_t CostScalar(const std::uint8_t* d, std::size_t length) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) sum += d[i] < 128 ? d[i] : 256u - d[i];
    return sum;
}

#if defined(KZ_PNG_FILTER_SSE2)
// Bytes [from, length) of `type`, one at a time; `from` at least bpp for
// the filters that read the pixel to the left.
void ApplyBytes(int type, const std::uint8_t* x, const std::uint8_t* b, std::size_t from, std::size_t length,
                std::size_t bpp, std::uint8_t* d) {
    switch (type) {
        case 0: std::memcpy(d + from, x + from, length - from); break;
        case 1:
            for (std::size_t i = from; i < length; ++i) d[i] = static_cast<std::uint8_t>(x[i] - x[i - bpp]);
            break;
        case 2:
            for (std::size_t i = from; i < length; ++i) d[i] = static_cast<std::uint8_t>(x[i] - b[i]);
            break;
        case 3:
            for (std::size_t i = from; i < length; ++i) d[i] = static_cast<std::uint8_t>(x[i] - ((x[i - bpp] + b[i]) >> 1));
            break;
        default:
            for (std::size_t i = from; i < length; ++i) {
                d[i] = static_cast<std::uint8_t>(x[i] - PngPaeth(x[i - bpp], b[i], b[i - bpp]));
            }
    }
}

// The first pixel: nothing to its left (a and c are zero).
void ApplyHead(int type, const std::uint8_t* x, const std::uint8_t* b, std::size_t head, std::uint8_t* d) {
    switch (type) {
        case 0:
        case 1: std::memcpy(d, x, head); break;
        case 3:
            for (std::size_t i = 0; i < head; ++i) d[i] = static_cast<std::uint8_t>(x[i] - (b[i] >> 1));
            break;
        default:  // Up, and Paeth, whose predictor is then the byte above
            for (std::size_t i = 0; i < head; ++i) d[i] = static_cast<std::uint8_t>(x[i] - b[i]);
    }
}

inline __m128i Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

inline __m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// PngPaeth of 8 pixels' bytes in 16-bit lanes.
inline __m128i Paeth16(__m128i a, __m128i b, __m128i c) {
    const __m128i pa = Abs16(_mm_sub_epi16(b, c));
    const __m128i pb = Abs16(_mm_sub_epi16(a, c));
    const __m128i pc = Abs16(_mm_add_epi16(_mm_sub_epi16(b, c), _mm_sub_epi16(a, c)));
    const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    const __m128i notB = _mm_cmpgt_epi16(pb, pc);
    const __m128i bc = _mm_or_si128(_mm_and_si128(notB, c), _mm_andnot_si128(notB, b));
    return _mm_or_si128(_mm_and_si128(notA, bc), _mm_andnot_si128(notA, a));
}

inline __m128i Paeth(__m128i a, __m128i b, __m128i c) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = Paeth16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
    const __m128i high = Paeth16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
    return _mm_packus_epi16(low, high);
}

// Bytes [from, ...) of `type` 16 at a time, as far as whole steps go; the
// first byte not made.
std::size_t ApplyVector(int type, const std::uint8_t* x, const std::uint8_t* b, std::size_t from, std::size_t length,
                        std::size_t bpp, std::uint8_t* d) {
    std::size_t i = from;
    const __m128i one = _mm_set1_epi8(1);
    for (; i + 16 <= length; i += 16) {
        const __m128i here = Load(x + i);
        __m128i predicted;
        switch (type) {
            case 1: predicted = Load(x + i - bpp); break;
            case 2: predicted = Load(b + i); break;
            case 3: {
                const __m128i left = Load(x + i - bpp), above = Load(b + i);
                // The rounded average less its carry: (left + above) >> 1.
                predicted = _mm_sub_epi8(_mm_avg_epu8(left, above), _mm_and_si128(_mm_xor_si128(left, above), one));
                break;
            }
            default: predicted = Paeth(Load(x + i - bpp), Load(b + i), Load(b + i - bpp));
        }
        Store(d + i, _mm_sub_epi8(here, predicted));
    }
    return i;
}

// The bytes' cost 16 at a time: min(v, -v) is v read as signed, made
// positive, and the sums of absolute differences from zero add them.
std::uint64_t Cost(const std::uint8_t* d, std::size_t length) {
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    std::size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m128i v = Load(d + i);
        sums = _mm_add_epi64(sums, _mm_sad_epu8(_mm_min_epu8(v, _mm_sub_epi8(zero, v)), zero));
    }
    const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums));
    const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    return low + high + CostScalar(d + i, length - i);
}

void ApplyVectorRow(int type, const std::uint8_t* x, const std::uint8_t* b, std::size_t length, std::size_t bpp,
                    std::uint8_t* out) {
    out[0] = static_cast<std::uint8_t>(type);
    std::uint8_t* d = out + 1;
    if (type == 0) {
        std::memcpy(d, x, length);
        return;
    }
    // Up reads no pixel to the left: all its bytes are alike.
    const std::size_t head = type == 2 ? 0 : bpp < length ? bpp : length;
    ApplyHead(type, x, b, head, d);
    ApplyBytes(type, x, b, ApplyVector(type, x, b, head, length, bpp, d), length, bpp, d);
}
#endif

// The adaptive filter tries each filter into `out` in turn; the best is
// written again at the end unless it was the last one tried. Inline: a
// picture a pixel wide calls it for each of its rows.
inline void FilterScalar(PngRowFilter filter, const std::uint8_t* row, const std::uint8_t* prior,
                         std::size_t length, std::size_t bpp, std::uint8_t* out) {
    if (filter != PngRowFilter::Adaptive) {
        ApplyScalar(static_cast<int>(filter), row, prior, length, bpp, out);
        return;
    }
    int best = 0;
    std::uint64_t bestCost = ~std::uint64_t{0};
    for (int type = 0; type <= 4; ++type) {
        ApplyScalar(type, row, prior, length, bpp, out);
        const std::uint64_t cost = CostScalar(out + 1, length);
        if (cost < bestCost) {
            bestCost = cost;
            best = type;
        }
    }
    if (best != 4) ApplyScalar(best, row, prior, length, bpp, out);
}

#if defined(KZ_PNG_FILTER_SSE2)
// The rows at least this long take the vector path.
constexpr std::size_t kVectorRowBytes = 32;

void FilterVector(PngRowFilter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
                  std::size_t bpp, std::uint8_t* out) {
    if (filter != PngRowFilter::Adaptive) return ApplyVectorRow(static_cast<int>(filter), row, prior, length, bpp, out);
    int best = 0;
    std::uint64_t bestCost = ~std::uint64_t{0};
    for (int type = 0; type <= 4; ++type) {
        ApplyVectorRow(type, row, prior, length, bpp, out);
        const std::uint64_t cost = Cost(out + 1, length);
        if (cost < bestCost) {
            bestCost = cost;
            best = type;
        }
    }
    if (best != 4) ApplyVectorRow(best, row, prior, length, bpp, out);
}
#endif

}  // namespace

void FilterPngRow(PngRowFilter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
                  std::size_t bpp, std::uint8_t* out) {
#if defined(KZ_PNG_FILTER_SSE2)
    if (length >= kVectorRowBytes) return FilterVector(filter, row, prior, length, bpp, out);
#endif
    FilterScalar(filter, row, prior, length, bpp, out);
}

void FilterPngRowScalar(PngRowFilter filter, const std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
                        std::size_t bpp, std::uint8_t* out) {
    FilterScalar(filter, row, prior, length, bpp, out);
}

}  // namespace kzhost
