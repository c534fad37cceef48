// The row convolution with AVX2, chosen at run time. Every function here is
// compiled for AVX2 by attribute, not by a flag for the whole file, so the
// rest of the module keeps the baseline instruction set; MSVC allows the
// intrinsics without either.
#include <immintrin.h>

#include "filter/convolve_row_blocks.h"
#include "filter/convolve_row_simd.h"

#if defined(__GNUC__) || defined(__clang__)
#define KZ_AVX2 __attribute__((target("avx2")))
// Keeps a loaded vector in a register: left alone, GCC folds each load into
// both of the unpacks that use it and loads every input twice, and the
// loads (most of them split across cache lines) are what bounds the loop.
#define KZ_IN_REGISTER(v) __asm__("" : "+x"(v))
#else
#define KZ_AVX2
#define KZ_IN_REGISTER(v) (void)0
#endif

namespace {

// Shuffle controls, the same 16 bytes in both lanes; 0x80 yields zero.
struct Mask {
    alignas(32) std::uint8_t bytes[32];
};

// Gathers, for pixels first .. first + 7 of a 48-byte group, byte `low` of
// each pixel into the low byte of a 16-bit lane and byte `high` (or zero
// when high < 0) into its high byte, taking what lies in 16-byte `vector`.
constexpr Mask Gather(int first, int low, int high, int vector) {
    Mask m{};
    for (int i = 0; i < 16; ++i) {
        const int byteInPixel = i % 2 == 0 ? low : high;
        const int source = 3 * (first + i / 2) + byteInPixel;
        const bool here = byteInPixel >= 0 && source >= 16 * vector && source < 16 * vector + 16;
        m.bytes[i] = m.bytes[i + 16] = here ? static_cast<std::uint8_t>(source - 16 * vector) : 0x80;
    }
    return m;
}

// Spreads the 16 grey values of a group over the group's 16-byte `vector`.
constexpr Mask Spread(int vector) {
    Mask m{};
    for (int i = 0; i < 16; ++i) {
        m.bytes[i] = m.bytes[i + 16] = static_cast<std::uint8_t>((16 * vector + i) / 3);
    }
    return m;
}

// Pixels 0..7 of a group lie in vectors 0 and 1, pixels 8..15 in 1 and 2.
constexpr Mask kPairLo[2] = {Gather(0, 0, 1, 0), Gather(0, 0, 1, 1)};
constexpr Mask kThirdLo[2] = {Gather(0, 2, -1, 0), Gather(0, 2, -1, 1)};
constexpr Mask kPairHi[2] = {Gather(8, 0, 1, 1), Gather(8, 0, 1, 2)};
constexpr Mask kThirdHi[2] = {Gather(8, 2, -1, 1), Gather(8, 2, -1, 2)};
constexpr Mask kSpread[3] = {Spread(0), Spread(1), Spread(2)};

struct Constants {
    __m256i side, centre, bias, third, ones;
};

// A bias that fits a signed byte rides in the centre's multiply-add, paired
// with a constant 1 beside the pixel; a larger one is added after it.
inline bool BiasFitsByte(const PlusKernel& kernel) {
    return kernel.bias >= -128 && kernel.bias <= 127;
}

// Byte pairs for the multiply-add: (side, side) and (centre, bias or 0).
KZ_AVX2 Constants MakeConstants(const PlusKernel& kernel) {
    const auto side = static_cast<std::uint8_t>(kernel.side);
    const auto centre = static_cast<std::uint8_t>(kernel.centre);
    const auto byteBias = static_cast<std::uint8_t>(BiasFitsByte(kernel) ? kernel.bias : 0);
    return {_mm256_set1_epi16(static_cast<short>(side | side << 8)),
            _mm256_set1_epi16(static_cast<short>(centre | byteBias << 8)),
            _mm256_set1_epi16(kernel.bias),
            _mm256_set1_epi16(static_cast<short>(kThirdMultiplier)), _mm256_set1_epi8(1)};
}

KZ_AVX2 inline __m256i Load(const std::uint8_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

KZ_AVX2 inline void Store(std::uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// Interleaved (up, down), (left, right) and (pixel, 1 or 0) byte pairs,
// each multiplied and added in one step into 16-bit lanes.
template <bool kByteBias>
KZ_AVX2 inline __m256i Sum(__m256i ud, __m256i lr, __m256i cb, const Constants& k) {
    const __m256i sides = _mm256_add_epi16(_mm256_maddubs_epi16(ud, k.side),
                                           _mm256_maddubs_epi16(lr, k.side));
    const __m256i sum = _mm256_add_epi16(sides, _mm256_maddubs_epi16(cb, k.centre));
    return kByteBias ? sum : _mm256_adds_epi16(sum, k.bias);
}

// 32 clamped output bytes; the left and right neighbours are 3 bytes away.
// With kKeep the pixel bytes go to `keep` too, after up is read.
template <bool kByteBias, bool kKeep>
KZ_AVX2 inline __m256i Convolve(const std::uint8_t* up, const std::uint8_t* mid,
                                   const std::uint8_t* down, std::uint8_t* keep,
                                   const Constants& k) {
    const __m256i beside = kByteBias ? k.ones : _mm256_setzero_si256();
    __m256i u = Load(up), d = Load(down);
    __m256i l = Load(mid - 3), c = Load(mid), r = Load(mid + 3);
    KZ_IN_REGISTER(u);
    KZ_IN_REGISTER(d);
    KZ_IN_REGISTER(l);
    KZ_IN_REGISTER(c);
    KZ_IN_REGISTER(r);
    if (kKeep) Store(keep, c);
    const __m256i lo = Sum<kByteBias>(_mm256_unpacklo_epi8(u, d), _mm256_unpacklo_epi8(l, r),
                                         _mm256_unpacklo_epi8(c, beside), k);
    const __m256i hi = Sum<kByteBias>(_mm256_unpackhi_epi8(u, d), _mm256_unpackhi_epi8(l, r),
                                         _mm256_unpackhi_epi8(c, beside), k);
    return _mm256_packus_epi16(lo, hi);
}

// Where the kept bytes at offset j go; no pointer arithmetic on a null keep.
template <bool kKeep>
inline std::uint8_t* Kept(std::uint8_t* keep, std::size_t j) {
    return kKeep ? keep + j : nullptr;
}

template <bool kByteBias, bool kKeep>
KZ_AVX2 void PlainBlocks(std::uint8_t* out, const std::uint8_t* up, const std::uint8_t* mid,
                            const std::uint8_t* down, std::size_t blocks, const PlusKernel& kernel,
                            std::uint8_t* keep) {
    const Constants k = MakeConstants(kernel);
    for (std::size_t j = 0; j < 32 * blocks; j += 32) {
        Store(out + j, Convolve<kByteBias, kKeep>(up + j, mid + j, down + j,
                                                        Kept<kKeep>(keep, j), k));
    }
}

KZ_AVX2 inline __m256i LoadMask(const Mask& m) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m.bytes));
}

// Pixel sums of eight pixels in 16-bit lanes from two neighbouring vectors:
// bytes 0 and 1 added by the multiply-add, byte 2 widened by the shuffle.
KZ_AVX2 inline __m256i PixelSums(__m256i a, __m256i b, const Mask (&pair)[2],
                                    const Mask (&third)[2], const Constants& k) {
    const __m256i pairs = _mm256_or_si256(_mm256_shuffle_epi8(a, LoadMask(pair[0])),
                                          _mm256_shuffle_epi8(b, LoadMask(pair[1])));
    const __m256i thirds = _mm256_or_si256(_mm256_shuffle_epi8(a, LoadMask(third[0])),
                                           _mm256_shuffle_epi8(b, LoadMask(third[1])));
    return _mm256_add_epi16(_mm256_maddubs_epi16(pairs, k.ones), thirds);
}

KZ_AVX2 inline __m256i DivideBy3(__m256i sum, const Constants& k) {
    return _mm256_mulhi_epu16(sum, k.third);
}

// Grey over 96 bytes, two groups of 16 pixels. The byte shuffle works within
// 128-bit lanes, so the three vectors are first regrouped to hold the first
// group in their low lanes and the second in their high lanes.
template <bool kByteBias, bool kKeep>
KZ_AVX2 void GreyBlocks(std::uint8_t* out, const std::uint8_t* up, const std::uint8_t* mid,
                           const std::uint8_t* down, std::size_t blocks, const PlusKernel& kernel,
                           std::uint8_t* keep) {
    const Constants k = MakeConstants(kernel);
    for (std::size_t j = 0; j < 96 * blocks; j += 96) {
        const __m256i a = Convolve<kByteBias, kKeep>(up + j, mid + j, down + j,
                                                        Kept<kKeep>(keep, j), k);
        const __m256i b = Convolve<kByteBias, kKeep>(up + j + 32, mid + j + 32, down + j + 32,
                                                        Kept<kKeep>(keep, j + 32), k);
        const __m256i c = Convolve<kByteBias, kKeep>(up + j + 64, mid + j + 64, down + j + 64,
                                                        Kept<kKeep>(keep, j + 64), k);
        const __m256i v0 = _mm256_blend_epi32(a, b, 0xF0);        // bytes 0..15 | 48..63
        const __m256i v1 = _mm256_permute2x128_si256(a, c, 0x21); // 16..31 | 64..79
        const __m256i v2 = _mm256_blend_epi32(b, c, 0xF0);        // 32..47 | 80..95
        const __m256i lo = DivideBy3(PixelSums(v0, v1, kPairLo, kThirdLo, k), k);
        const __m256i hi = DivideBy3(PixelSums(v1, v2, kPairHi, kThirdHi, k), k);
        const __m256i grey = _mm256_packus_epi16(lo, hi);
        const __m256i g0 = _mm256_shuffle_epi8(grey, LoadMask(kSpread[0]));
        const __m256i g1 = _mm256_shuffle_epi8(grey, LoadMask(kSpread[1]));
        const __m256i g2 = _mm256_shuffle_epi8(grey, LoadMask(kSpread[2]));
        Store(out + j, _mm256_permute2x128_si256(g0, g1, 0x20));
        Store(out + j + 32, _mm256_blend_epi32(g2, g0, 0xF0));
        Store(out + j + 64, _mm256_permute2x128_si256(g1, g2, 0x31));
    }
}

}  // namespace

void ConvolvePlusRowAvx2(std::uint8_t* out, const std::uint8_t* prevRow,
                         const std::uint8_t* curRow, const std::uint8_t* nextRow,
                         std::int32_t width, const PlusKernel& kernel, bool achromatic,
                         std::uint8_t* keep) {
    const bool byteBias = BiasFitsByte(kernel);
    if (achromatic) {
        crb::DriveRow(byteBias ? GreyBlocks<true, false> : GreyBlocks<false, false>,
                      byteBias ? GreyBlocks<true, true> : GreyBlocks<false, true>, 96, out,
                      prevRow, curRow, nextRow, width, kernel, keep);
    } else {
        crb::DriveRow(byteBias ? PlainBlocks<true, false> : PlainBlocks<false, false>,
                      byteBias ? PlainBlocks<true, true> : PlainBlocks<false, true>, 32, out,
                      prevRow, curRow, nextRow, width, kernel, keep);
    }
}
