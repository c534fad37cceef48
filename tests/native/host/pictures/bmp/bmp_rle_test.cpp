// Run-length compressed BMP (RLE8 and RLE4): every escape, the pixels the
// data skips as transparent black, and runs past a row or the picture
// refused.
#include <gtest/gtest.h>

#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

// A bottom-up BMP of `bits` (8 or 4) per pixel with a 4-colour palette:
// index i is (10 i, 20 i, 30 i), written B, G, R.
Bytes RleBmp(std::int32_t width, std::int32_t height, int bits, const Bytes& data) {
    // The 14-byte file header, the 40-byte information header and four palette entries of 4 bytes:
    // the palette starts at byte 54, the data at byte 70.
    const std::uint32_t offset = 14 + 40 + 4 * 4;
    Bytes bmp(offset + data.size(), 0);
    auto le32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    le32(2, offset + static_cast<std::uint32_t>(data.size()));
    le32(10, offset);
    le32(14, 40);
    le32(18, static_cast<std::uint32_t>(width));
    le32(22, static_cast<std::uint32_t>(height));
    bmp[26] = 1;
    bmp[28] = static_cast<std::uint8_t>(bits);
    le32(30, bits == 8 ? 1 : 2);
    le32(34, static_cast<std::uint32_t>(data.size()));
    // Colours used. A 0 here would mean the full 256 or 16 entries, and the palette would then
    // reach past byte 70 into the data.
    le32(46, 4);
    for (std::uint8_t i = 0; i < 4; ++i) {
        bmp[54 + i * 4u] = static_cast<std::uint8_t>(30 * i);
        bmp[55 + i * 4u] = static_cast<std::uint8_t>(20 * i);
        bmp[56 + i * 4u] = static_cast<std::uint8_t>(10 * i);
    }
    std::copy(data.begin(), data.end(), bmp.begin() + offset);
    return bmp;
}

// The rows top first, one character a pixel: '0'..'3' a palette index, '.'
// a pixel the data skips.
std::vector<std::string> Rows(const kzhost::PictureFile& picture) {
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < picture.colour.height; ++y) {
        std::string row;
        for (std::int32_t x = 0; x < picture.colour.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.colour.width) + static_cast<std::size_t>(x);
            const std::uint8_t* p = &picture.colour.pixels[i * 3];
            // The cases without skipped pixels expect an empty alpha plane, so that is tested
            // before it is indexed. A transparent pixel that is not black shows as '?'.
            if (!picture.alpha.empty() && picture.alpha[i] == 0) {
                row += p[0] == 0 && p[1] == 0 && p[2] == 0 ? '.' : '?';
            } else {
                // 20, 40, 60 gives '2'. A colour that is no palette entry becomes '!' and a
                // partial alpha '~', so that a wrong pixel can't pass for a digit.
                row += p[0] % 10 == 0 && p[1] == p[0] * 2 && p[2] == p[0] * 3 && p[0] <= 30 ? static_cast<char>('0' + p[0] / 10) : '!';
                if (!picture.alpha.empty() && picture.alpha[i] != 255) row.back() = '~';
            }
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(BmpRle, EveryEscapeIsRead) {
    struct Case {
        const char* name;
        int bits;
        std::int32_t width, height;
        Bytes data;
        std::vector<std::string> rows;  // top first; the data starts at the bottom
        bool alpha;
    };
    // A pair (n, v) with n above 0 is a run. After a 0 byte, 0 ends the line, 1 ends the picture,
    // 2 is a delta, and 3 or more counts literal pixels, padded to an even number of bytes. In the
    // RLE8 delta case {1, 1} draws x 0, {0, 2, 2, 1} moves from x 1 to x 3 one row up, and {1, 3}
    // draws there. The RLE4 literals 0x30 0x21 0x30 give 30213: the sixth nibble is dropped and a
    // zero byte pads the three.
    const std::vector<Case> cases = {
        {"RLE8 runs and end of line", 8, 4, 2, {4, 1, 0, 0, 2, 2, 2, 3, 0, 0, 0, 1}, {"2233", "1111"}, false},
        {"RLE8 absolute run, odd length padded", 8, 4, 2, {0, 3, 1, 2, 3, 0, 1, 0, 0, 0, 4, 2, 0, 1}, {"2222", "1230"}, false},
        {"RLE8 end of picture leaves the rest clear", 8, 3, 3, {3, 1, 0, 0, 1, 2, 0, 1}, {"...", "2..", "111"}, true},
        {"RLE8 delta moves right and up", 8, 4, 3, {1, 1, 0, 2, 2, 1, 1, 3, 0, 1}, {"....", "...3", "1..."}, true},
        {"RLE8 last row without end of line", 8, 2, 2, {2, 1, 0, 0, 2, 3, 0, 1}, {"33", "11"}, false},
        {"RLE4 runs alternate the nibbles", 4, 5, 1, {5, 0x12, 0, 1}, {"12121"}, false},
        {"RLE4 absolute run of nibbles", 4, 5, 1, {0, 5, 0x30, 0x21, 0x30, 0, 0, 1}, {"30213"}, false},
        {"RLE4 delta and end of picture", 4, 3, 2, {0, 2, 1, 1, 2, 0x33, 0, 1}, {".33", "..."}, true},
    };
    for (const Case& c : cases) {
        const Bytes file = RleBmp(c.width, c.height, c.bits, c.data);
        ASSERT_EQ(fixtures::DecodeError(file), "") << c.name;
        const kzhost::PictureFile picture = fixtures::Decode(file);
        EXPECT_EQ(Rows(picture), c.rows) << c.name;
        EXPECT_EQ(!picture.alpha.empty(), c.alpha) << c.name;
    }
}

TEST(BmpRle, SkippedPixelsStayTransparentInAPngResult) {
    // The delta goes two right and none up, so pixels 0 and 1 are skipped and index 1 lands on
    // pixel 2 as 10, 20, 30.
    const Bytes file = RleBmp(3, 1, 8, {0, 2, 2, 0, 1, 1, 0, 1});  // delta over pixel 0, then index 1
    const kzhost::PictureFile picture = fixtures::Decode(fixtures::Encode(fixtures::Decode(file), kzhost::OutputFormat::Png));
    EXPECT_EQ(picture.alpha, (Bytes{0, 0, 255}));
    EXPECT_EQ(picture.colour.pixels, (Bytes{0, 0, 0, 0, 0, 0, 10, 20, 30}));
}

TEST(BmpRle, RunsPastTheRowOrThePictureAreDamage) {
    using kzhost::PictureFault;
    const PictureFault pastRow = PictureFault::BmpRunPastRow;
    const PictureFault pastPicture = PictureFault::BmpRunPastPicture;
    const PictureFault noEnd = PictureFault::BmpRunLengthEnds;
    struct Case {
        const char* name;
        int bits;
        Bytes data;
        PictureFault fault;
    };
    // A full row does not move on by itself: after {4, 1} the run {1, 1} still belongs to the same
    // row. Two ends of line may leave the position on row 2, just above the picture; it is the
    // next run or end of line that is refused.
    const std::vector<Case> cases = {  // each on a 4 x 2 picture
        {"RLE8 run past its row", 8, {5, 1, 0, 1}, pastRow},
        {"RLE8 run after a full row", 8, {4, 1, 1, 1, 0, 1}, pastRow},
        {"RLE8 absolute run past its row", 8, {2, 1, 0, 3, 1, 1, 1, 0, 0, 1}, pastRow},
        {"RLE4 run past its row", 4, {5, 0x11, 0, 1}, pastRow},
        {"delta past its row", 8, {0, 2, 5, 0, 0, 1}, pastRow},
        {"delta past the last row", 8, {0, 2, 0, 3, 0, 1}, pastPicture},
        {"run after the last row", 8, {0, 0, 0, 0, 1, 1, 0, 1}, pastPicture},
        {"end of line after the last row", 8, {0, 0, 0, 0, 0, 0, 0, 1}, pastPicture},
        {"no end of picture", 8, {4, 1, 0, 0, 4, 2}, noEnd},
        {"cut inside an absolute run", 8, {0, 4, 1, 2}, noEnd},
        {"cut inside a delta", 8, {0, 2, 1}, noEnd},
        {"colour beyond the palette", 8, {1, 9, 0, 1}, PictureFault::BmpColourNotInPalette},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixtures::DecodeFault(RleBmp(4, 2, c.bits, c.data)), fixtures::Fault({c.fault, {}})) << c.name;
    }

    // {0, 1} alone is sound data that leaves the picture clear, so the fault has to come from the
    // header bytes changed here.
    Bytes topDown = RleBmp(4, 2, 8, {0, 1});
    topDown[25] = topDown[24] = topDown[23] = 0xFF;
    topDown[22] = 0xFE;  // height -2
    EXPECT_EQ(fixtures::DecodeFault(topDown), fixtures::Fault({PictureFault::BmpRunLengthTopDown, {}}));
    Bytes rle4At8 = RleBmp(4, 2, 8, {0, 1});
    rle4At8[30] = 2;
    EXPECT_EQ(fixtures::DecodeFault(rle4At8),
              fixtures::Fault({PictureFault::BmpRunLengthBits, {{"compression", "RLE4"}, {"bits", "8"}}}));
}

}  // namespace
