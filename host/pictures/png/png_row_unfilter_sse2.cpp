// The row filters undone with SSE2, which every x86-64 processor has. Up
// takes 16 bytes a step; Sub, Average and Paeth depend on the pixel to the
// left, so they take one pixel (3, 4, 6 or 8 bytes) a step in a vector
// register, each load a whole 4 or 8 bytes where the row has them, Paeth's
// distances in 16-bit lanes.
#include "host/pictures/png/png_row_unfilter_simd.h"

#if defined(KZ_PNG_UNFILTER_SSE2)
#include <emmintrin.h>

#include <cstring>

namespace kzhost {
namespace {

// One pixel in the low lanes, nothing past it touched.
// Assembled in a register: a 3-byte copy through memory would stall the
// load that follows it.
template <std::size_t Bpp>
inline __m128i Load(const std::uint8_t* p);
template <>
inline __m128i Load<4>(const std::uint8_t* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
}
template <>
inline __m128i Load<3>(const std::uint8_t* p) {
    std::uint16_t low;
    std::memcpy(&low, p, 2);
    return _mm_cvtsi32_si128(static_cast<int>(low | static_cast<std::uint32_t>(p[2]) << 16));
}

template <>
inline __m128i Load<8>(const std::uint8_t* p) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
template <>
inline __m128i Load<6>(const std::uint8_t* p) {
    std::uint32_t low;
    std::uint16_t high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + 4, 2);
    return _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(low)), _mm_cvtsi32_si128(high));
}

// One pixel in one load of a whole register part: 3 bytes in a 4-byte
// load, 6 in an 8-byte one, the lanes past the pixel holding the next
// pixel's bytes, which no lane of this pixel depends on and Store leaves
// unwritten. One load in place of two or three: a third faster. Only where
// the row goes on for that many bytes (Wide<Bpp> from the pixel's start).
template <std::size_t Bpp>
constexpr std::size_t Wide = Bpp == 3 ? 4 : Bpp == 6 ? 8 : Bpp;

template <std::size_t Bpp>
inline __m128i LoadWide(const std::uint8_t* p) {
    if constexpr (Wide<Bpp> == 4) {
        return Load<4>(p);
    } else if constexpr (Wide<Bpp> == 8) {
        return Load<8>(p);
    } else {
        return Load<Bpp>(p);
    }
}

template <std::size_t Bpp>
inline void Store(std::uint8_t* p, __m128i v);
template <>
inline void Store<4>(std::uint8_t* p, __m128i v) {
    const std::int32_t x = _mm_cvtsi128_si32(v);
    std::memcpy(p, &x, 4);
}
template <>
inline void Store<8>(std::uint8_t* p, __m128i v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}
template <>
inline void Store<6>(std::uint8_t* p, __m128i v) {
    const auto low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
    const auto high = static_cast<std::uint16_t>(_mm_cvtsi128_si32(_mm_srli_epi64(v, 32)));
    std::memcpy(p, &low, 4);
    std::memcpy(p + 4, &high, 2);
}
template <>
inline void Store<3>(std::uint8_t* p, __m128i v) {
    const auto x = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
    const auto low = static_cast<std::uint16_t>(x);
    std::memcpy(p, &low, 2);
    p[2] = static_cast<std::uint8_t>(x >> 16);
}

inline __m128i Abs16(__m128i x) { return _mm_max_epi16(x, _mm_sub_epi16(_mm_setzero_si128(), x)); }

inline __m128i Select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

void Up(const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out, std::size_t length) {
    std::size_t i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prior + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(x, b));
    }
    for (; i < length; ++i) out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
}

// Each filter a step per pixel, taking the pixel's filtered bytes `x` and
// the row above's `b` (loaded by the caller, wide or exact) and the state
// carried from the pixel to the left; `Rows` runs a step over a row, wide
// loads while the row has the bytes for them, exact ones for the rest.
template <std::size_t Bpp, typename Step>
inline void Rows(const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out, std::size_t length,
                 Step&& step) {
    std::size_t i = 0;
    if constexpr (Wide<Bpp> != Bpp) {
        for (; i + Wide<Bpp> <= length; i += Bpp) {
            Store<Bpp>(out + i, step(LoadWide<Bpp>(in + i), LoadWide<Bpp>(prior + i)));
        }
    }
    for (; i < length; i += Bpp) Store<Bpp>(out + i, step(Load<Bpp>(in + i), Load<Bpp>(prior + i)));
}

template <std::size_t Bpp>
void Sub(const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
    __m128i a = _mm_setzero_si128();
    std::size_t i = 0;
    if constexpr (Wide<Bpp> != Bpp) {
        for (; i + Wide<Bpp> <= length; i += Bpp) {
            a = _mm_add_epi8(a, LoadWide<Bpp>(in + i));
            Store<Bpp>(out + i, a);
        }
    }
    for (; i < length; i += Bpp) {
        a = _mm_add_epi8(a, Load<Bpp>(in + i));
        Store<Bpp>(out + i, a);
    }
}

template <std::size_t Bpp>
void Average(const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out, std::size_t length) {
    const __m128i one = _mm_set1_epi8(1);
    __m128i a = _mm_setzero_si128();
    Rows<Bpp>(in, prior, out, length, [&](__m128i x, __m128i b) {
        // _mm_avg_epu8 rounds up; the filter rounds down.
        const __m128i average = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        a = _mm_add_epi8(average, x);
        return a;
    });
}

template <std::size_t Bpp>
void Paeth(const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out, std::size_t length) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero, c = zero;  // 16-bit lanes
    Rows<Bpp>(in, prior, out, length, [&](__m128i x, __m128i priorBytes) {
        const __m128i b = _mm_unpacklo_epi8(priorBytes, zero);
        const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
        const __m128i pa = Abs16(bc), pb = Abs16(ac), pc = Abs16(_mm_add_epi16(bc, ac));
        const __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
        const __m128i nearest = Select(_mm_cmpeq_epi16(smallest, pa), a, Select(_mm_cmpeq_epi16(smallest, pb), b, c));
        const __m128i result = _mm_add_epi8(_mm_packus_epi16(nearest, nearest), x);
        a = _mm_unpacklo_epi8(result, zero);
        c = b;
        return result;
    });
}

template <std::size_t Bpp>
bool Pixels(PngFilterType type, const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out,
               std::size_t length) {
    if (length % Bpp != 0) return false;
    switch (type) {
        case PngFilterType::Sub: Sub<Bpp>(in, out, length); return true;
        case PngFilterType::Average: Average<Bpp>(in, prior, out, length); return true;
        case PngFilterType::Paeth: Paeth<Bpp>(in, prior, out, length); return true;
        default: return false;
    }
}

}  // namespace

bool UnfilterPngRowSse2(PngFilterType type, const std::uint8_t* in, const std::uint8_t* prior, std::uint8_t* out,
                        std::size_t length, std::size_t bpp) {
    if (type == PngFilterType::Up) {
        Up(in, prior, out, length);
        return true;
    }
    if (bpp == 3) return Pixels<3>(type, in, prior, out, length);
    if (bpp == 4) return Pixels<4>(type, in, prior, out, length);
    if (bpp == 6) return Pixels<6>(type, in, prior, out, length);
    if (bpp == 8) return Pixels<8>(type, in, prior, out, length);
    return false;
}

}  // namespace kzhost
#endif
