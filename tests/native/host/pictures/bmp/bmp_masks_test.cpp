// BMP pixels of 16 and 32 bits with colour masks, read as ImageMagick reads
// them: fields of fewer than 8 bits repeated to fill 8, of more scaled down
// with rounding; and a mask outside the pixel refused.
#include <gtest/gtest.h>

#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

void Le(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// One row of `pixels` (each `bits` wide) under a 40-byte header and the
// red, green and blue masks.
Bytes MaskedBmp(int bits, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                const std::vector<std::uint32_t>& pixels) {
    Bytes row;
    for (const std::uint32_t pixel : pixels) Le(row, pixel, bits / 8);
    while (row.size() % 4 != 0) row.push_back(0);
    Bytes bmp = {'B', 'M'};
    Le(bmp, static_cast<std::uint32_t>(66 + row.size()), 4);
    Le(bmp, 0, 4);
    Le(bmp, 66, 4);
    for (const std::uint32_t field : {40u, static_cast<std::uint32_t>(pixels.size()), 1u}) Le(bmp, field, 4);
    Le(bmp, 1, 2);
    Le(bmp, static_cast<std::uint32_t>(bits), 2);
    for (const std::uint32_t field : {3u, static_cast<std::uint32_t>(row.size()), 2835u, 2835u, 0u, 0u, red, green, blue}) {
        Le(bmp, field, 4);
    }
    bmp.insert(bmp.end(), row.begin(), row.end());
    return bmp;
}

TEST(BmpMasks, FieldsAreScaledToEightBitsAsImageMagickScalesThem) {
    // Each case: a field's value and what ImageMagick makes of it (convert
    // x.bmp rgb:-); the other fields are 0.
    struct Case {
        const char* name;
        int bits;
        std::uint32_t masks[3];
        int field;
        std::uint32_t value;
        std::uint8_t eight;
    };
    constexpr std::uint32_t k565[3] = {0xF800, 0x07E0, 0x001F};
    constexpr std::uint32_t k101010[3] = {0x3FF00000, 0x000FFC00, 0x000003FF};
    const Case cases[] = {
        {"5 bits, 1", 16, {k565[0], k565[1], k565[2]}, 0, 1, 8},
        {"5 bits, 4", 16, {k565[0], k565[1], k565[2]}, 0, 4, 33},
        {"5 bits, 30", 16, {k565[0], k565[1], k565[2]}, 2, 30, 247},
        {"5 bits, 31", 16, {k565[0], k565[1], k565[2]}, 0, 31, 255},
        {"6 bits, 1", 16, {k565[0], k565[1], k565[2]}, 1, 1, 4},
        {"6 bits, 40", 16, {k565[0], k565[1], k565[2]}, 1, 40, 162},
        {"6 bits, 63", 16, {k565[0], k565[1], k565[2]}, 1, 63, 255},
        {"10 bits, 3", 32, {k101010[0], k101010[1], k101010[2]}, 0, 3, 1},
        {"10 bits, 259", 32, {k101010[0], k101010[1], k101010[2]}, 1, 259, 64},
        {"10 bits, 1021", 32, {k101010[0], k101010[1], k101010[2]}, 2, 1021, 254},
        {"10 bits, 1023", 32, {k101010[0], k101010[1], k101010[2]}, 0, 1023, 255},
        {"12 bits, 2050", 32, {0xFFF00000, 0x000FF800, 0x000007FF}, 0, 2050, 128},
    };
    for (const Case& c : cases) {
        const std::uint32_t mask = c.masks[c.field];
        int shift = 0;
        while ((mask >> shift & 1) == 0) ++shift;
        const kzhost::PictureFile read =
            fixtures::Decode(MaskedBmp(c.bits, c.masks[0], c.masks[1], c.masks[2], {c.value << shift, 0}));
        ASSERT_EQ(read.colour.width, 2) << c.name;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(read.colour.pixels[static_cast<std::size_t>(i)], i == c.field ? c.eight : 0) << c.name << ", byte " << i;
        }
    }
}

TEST(BmpMasks, AMaskOutsideThePixelIsRefused) {
    EXPECT_EQ(fixtures::DecodeFault(MaskedBmp(16, 0x1F0000, 0x07E0, 0x001F, {0, 0})),
              fixtures::Fault({kzhost::PictureFault::BmpMaskOutside16Bits, {{"mask", "red"}}}));
    EXPECT_EQ(fixtures::DecodeFault(MaskedBmp(16, 0xF800, 0x07E0, 0x3E0000, {0, 0})),
              fixtures::Fault({kzhost::PictureFault::BmpMaskOutside16Bits, {{"mask", "blue"}}}));
    EXPECT_EQ(fixtures::DecodeError(MaskedBmp(16, 0xF800, 0x07E0, 0x001F, {0, 0})), "");
}

}  // namespace
