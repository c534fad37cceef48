// The row convolution with SSE2, which every x86-64 processor has: sums in
// 16-bit lanes, clamped by the saturating pack.
#include <emmintrin.h>

#include "filter/convolve_row_blocks.h"
#include "filter/convolve_row_simd.h"

namespace {

struct Constants {
    __m128i side, centre, bias, third;
};

Constants MakeConstants(const PlusKernel& kernel) {
    return {_mm_set1_epi16(kernel.side), _mm_set1_epi16(kernel.centre),
            _mm_set1_epi16(kernel.bias), _mm_set1_epi16(static_cast<short>(kThirdMultiplier))};
}

inline __m128i Load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store(std::uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// side * (up + down + left + right) + centre * pixel + bias for eight bytes
// widened to 16 bits.
inline __m128i Sum(__m128i u, __m128i d, __m128i l, __m128i r, __m128i c,
                      const Constants& k) {
    const __m128i sides = _mm_add_epi16(_mm_add_epi16(u, d), _mm_add_epi16(l, r));
    const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(sides, k.side), _mm_mullo_epi16(c, k.centre));
    return _mm_adds_epi16(sum, k.bias);
}

// 16 clamped output bytes; the left and right neighbours are 3 bytes away.
// With kKeep the pixel bytes go to `keep` too, after up is read.
template <bool kKeep>
inline __m128i Convolve(const std::uint8_t* up, const std::uint8_t* mid,
                           const std::uint8_t* down, std::uint8_t* keep, const Constants& k) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i u = Load(up), d = Load(down);
    const __m128i l = Load(mid - 3), c = Load(mid), r = Load(mid + 3);
    if (kKeep) Store(keep, c);
    const __m128i lo = Sum(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(d, zero),
                              _mm_unpacklo_epi8(l, zero), _mm_unpacklo_epi8(r, zero),
                              _mm_unpacklo_epi8(c, zero), k);
    const __m128i hi = Sum(_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(d, zero),
                              _mm_unpackhi_epi8(l, zero), _mm_unpackhi_epi8(r, zero),
                              _mm_unpackhi_epi8(c, zero), k);
    return _mm_packus_epi16(lo, hi);
}

// Where the kept bytes at offset j go; no pointer arithmetic on a null keep.
template <bool kKeep>
inline std::uint8_t* Kept(std::uint8_t* keep, std::size_t j) {
    return kKeep ? keep + j : nullptr;
}

template <bool kKeep>
void PlainBlocks(std::uint8_t* out, const std::uint8_t* up, const std::uint8_t* mid,
                    const std::uint8_t* down, std::size_t blocks, const PlusKernel& kernel,
                    std::uint8_t* keep) {
    const Constants k = MakeConstants(kernel);
    for (std::size_t j = 0; j < 16 * blocks; j += 16) {
        Store(out + j,
                 Convolve<kKeep>(up + j, mid + j, down + j, Kept<kKeep>(keep, j), k));
    }
}

// Grey over a group of 16 pixels held in three vectors. Byte j of a pixel
// starting at p is (o[p] + o[p+1] + o[p+2]) / 3; with the group's bytes
// shifted by -2..+2 that is o + X + Y, where X is o[j+1] except at a pixel's
// last byte (o[j-2]) and Y is o[j-1] except at its first byte (o[j+2]).
struct PhaseMask {
    alignas(16) std::uint8_t bytes[16];
};

constexpr PhaseMask MakePhaseMask(int vector, int phase) {
    PhaseMask m{};
    for (int i = 0; i < 16; ++i) m.bytes[i] = (16 * vector + i) % 3 == phase ? 0xFF : 0x00;
    return m;
}

constexpr PhaseMask kLastByte[3] = {MakePhaseMask(0, 2), MakePhaseMask(1, 2), MakePhaseMask(2, 2)};
constexpr PhaseMask kFirstByte[3] = {MakePhaseMask(0, 0), MakePhaseMask(1, 0), MakePhaseMask(2, 0)};

inline __m128i Select(__m128i mask, __m128i ifSet, __m128i ifClear) {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

inline __m128i DivideBy3(__m128i sum, const Constants& k) {
    return _mm_mulhi_epu16(sum, k.third);
}

inline __m128i GreyVectors(__m128i o, __m128i plus1, __m128i plus2, __m128i minus1, __m128i minus2,
                       int vector, const Constants& k) {
    const __m128i x = Select(Load(kLastByte[vector].bytes), minus2, plus1);
    const __m128i y = Select(Load(kFirstByte[vector].bytes), plus2, minus1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(o, zero),
                                     _mm_add_epi16(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi8(y, zero)));
    const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(o, zero),
                                     _mm_add_epi16(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi8(y, zero)));
    return _mm_packus_epi16(DivideBy3(lo, k), DivideBy3(hi, k));
}

template <bool kKeep>
void GreyBlocks(std::uint8_t* out, const std::uint8_t* up, const std::uint8_t* mid,
                   const std::uint8_t* down, std::size_t blocks, const PlusKernel& kernel,
                   std::uint8_t* keep) {
    const Constants k = MakeConstants(kernel);
    for (std::size_t j = 0; j < 48 * blocks; j += 48) {
        const __m128i o0 =
            Convolve<kKeep>(up + j, mid + j, down + j, Kept<kKeep>(keep, j), k);
        const __m128i o1 = Convolve<kKeep>(up + j + 16, mid + j + 16, down + j + 16,
                                              Kept<kKeep>(keep, j + 16), k);
        const __m128i o2 = Convolve<kKeep>(up + j + 32, mid + j + 32, down + j + 32,
                                              Kept<kKeep>(keep, j + 32), k);
        // Shifted across the group; what comes in from beyond it is never selected.
        const __m128i g0 = GreyVectors(o0,
                                   _mm_or_si128(_mm_srli_si128(o0, 1), _mm_slli_si128(o1, 15)),
                                   _mm_or_si128(_mm_srli_si128(o0, 2), _mm_slli_si128(o1, 14)),
                                   _mm_slli_si128(o0, 1), _mm_slli_si128(o0, 2), 0, k);
        const __m128i g1 = GreyVectors(o1,
                                   _mm_or_si128(_mm_srli_si128(o1, 1), _mm_slli_si128(o2, 15)),
                                   _mm_or_si128(_mm_srli_si128(o1, 2), _mm_slli_si128(o2, 14)),
                                   _mm_or_si128(_mm_slli_si128(o1, 1), _mm_srli_si128(o0, 15)),
                                   _mm_or_si128(_mm_slli_si128(o1, 2), _mm_srli_si128(o0, 14)), 1, k);
        const __m128i g2 = GreyVectors(o2, _mm_srli_si128(o2, 1), _mm_srli_si128(o2, 2),
                                   _mm_or_si128(_mm_slli_si128(o2, 1), _mm_srli_si128(o1, 15)),
                                   _mm_or_si128(_mm_slli_si128(o2, 2), _mm_srli_si128(o1, 14)), 2, k);
        Store(out + j, g0);
        Store(out + j + 16, g1);
        Store(out + j + 32, g2);
    }
}

}  // namespace

void ConvolvePlusRowSse2(std::uint8_t* out, const std::uint8_t* prevRow,
                         const std::uint8_t* curRow, const std::uint8_t* nextRow,
                         std::int32_t width, const PlusKernel& kernel, bool achromatic,
                         std::uint8_t* keep) {
    if (achromatic) {
        crb::DriveRow(GreyBlocks<false>, GreyBlocks<true>, 48, out, prevRow, curRow,
                      nextRow, width, kernel, keep);
    } else {
        crb::DriveRow(PlainBlocks<false>, PlainBlocks<true>, 16, out, prevRow, curRow,
                      nextRow, width, kernel, keep);
    }
}
