// A damaged chunk, told by its CRC, as other PNG readers take it: an
// ancillary chunk the picture does not need is skipped, a critical one is
// refused, and tRNS, which changes the picture, is left out with a warning
// (as a damaged metadata chunk is: png_metadata_test.cpp).
#include <gtest/gtest.h>

#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

// A 5 x 3 picture of `colourType` with `extra` chunks before IDAT, then the
// CRC of the chunk `damaged` (if any) spoilt.
Bytes Png(int colourType, const Bytes& extra, const char* damaged) {
    const int bitDepth = 8;
    // Samples stay in 0 to 2, so with colour type 3 each one is a valid index into the three
    // entries of kPalette: x = 4, y = 2, c = 0 gives 8 % 3 = 2.
    Bytes png = fixtures::MakePng(5, 3, bitDepth, colourType, 0,
                                  [](std::uint32_t x, std::uint32_t y, int c) { return (x + 2 * y + static_cast<std::uint32_t>(c)) % 3; },
                                  extra);
    if (damaged != nullptr) {
        const std::size_t at = fixtures::FindChunk(png, damaged);
        // A chunk is a four-byte big-endian length, a four-byte type, the data, then the CRC. The
        // length counts the data alone, so the CRC starts at at + 8 + length: 17 bytes in for the
        // 9 bytes of kPalette.
        const std::size_t length = static_cast<std::size_t>(png[at]) << 24 | static_cast<std::size_t>(png[at + 1]) << 16 |
                                   static_cast<std::size_t>(png[at + 2]) << 8 | png[at + 3];
        // XOR with a non-zero value always changes the byte, so the stored CRC cannot match, while
        // the length, type and data stay intact.
        png[at + 8 + length] ^= 0x55;
    }
    return png;
}

// Keeps the order of the list, which matters because PNG wants PLTE ahead of the bKGD or tRNS that
// refers to it.
Bytes Chunks(std::initializer_list<Bytes> chunks) {
    Bytes out;
    for (const Bytes& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

const Bytes kPalette = fixtures::PngChunk("PLTE", {200, 0, 0, 0, 200, 0, 0, 0, 200});

TEST(PngDamagedChunks, AncillaryChunksThePictureDoesNotNeedAreSkipped) {
    // Three 16-bit samples, the form for RGB; with a palette bKGD is a single index, hence the
    // separate chunk in that case below.
    const Bytes bkgd = fixtures::PngChunk("bKGD", {0, 1, 0, 2, 0, 3});
    const Bytes clli = fixtures::PngChunk("cLLI", {0, 0, 0x27, 0x10, 0, 0, 0x03, 0xE8});
    const Bytes mdcv = fixtures::PngChunk("mDCV", Bytes(24, 7));
    const Bytes text = fixtures::PngChunk("tEXt", {'a', 0, 'b'});
    struct Case {
        const char* damaged;
        int colourType;
        Bytes extra;
    };
    const Case cases[] = {
        {"bKGD", 2, bkgd}, {"cLLI", 2, clli}, {"mDCV", 6, mdcv}, {"tEXt", 0, text},
        {"bKGD", 3, Chunks({kPalette, fixtures::PngChunk("bKGD", {1})})},
        {"tRNS", 6, fixtures::PngChunk("tRNS", {0, 1, 0, 2, 0, 3})},  // alpha is there already: nothing to say
    };
    for (const Case& c : cases) {
        // The same file with its CRCs intact is the reference, so skipping the chunk must change
        // neither colour nor alpha.
        const kzhost::PictureFile sound = fixtures::Decode(Png(c.colourType, c.extra, nullptr));
        const Bytes damaged = Png(c.colourType, c.extra, c.damaged);
        ASSERT_EQ(fixtures::DecodeError(damaged), "") << c.damaged;
        const kzhost::PictureFile read = fixtures::Decode(damaged);
        EXPECT_EQ(read.colour.pixels, sound.colour.pixels) << c.damaged;
        EXPECT_EQ(read.alpha, sound.alpha) << c.damaged;
        EXPECT_TRUE(read.warnings.empty()) << c.damaged;
    }
}

TEST(PngDamagedChunks, CriticalChunksAreStillRefused) {
    const Bytes unknown = fixtures::PngChunk("QUUX", {1});
    struct Case {
        const char* damaged;
        int colourType;
        Bytes extra;
    };
    // An upper-case first letter marks a chunk as critical, which covers QUUX, and PLTE even in an
    // RGB picture that can be shown without it.
    const Case cases[] = {
        {"IHDR", 2, {}}, {"PLTE", 3, kPalette}, {"PLTE", 2, kPalette}, {"IDAT", 2, {}}, {"IEND", 2, {}}, {"QUUX", 2, unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fixtures::DecodeFault(Png(c.colourType, c.extra, c.damaged)),
                  fixtures::Fault({kzhost::PictureFault::PngChunkBadCrc, {{"chunk", c.damaged}}}))
            << c.damaged;
    }
}

TEST(PngDamagedChunks, ADamagedTransparencyChunkIsLeftOutWithAWarning) {
    struct Case {
        const char* name;
        int colourType;
        Bytes extra;
    };
    // Each tRNS touches pixels that Png really makes: the RGB key 0, 1, 2 is the pixel at x = 0, y
    // = 0, and the grey key 1 is the one at x = 1, y = 0.
    const Case cases[] = {
        {"palette", 3, Chunks({kPalette, fixtures::PngChunk("tRNS", {0, 128})})},
        {"grey key", 0, fixtures::PngChunk("tRNS", {0, 1})},
        {"RGB key", 2, fixtures::PngChunk("tRNS", {0, 0, 0, 1, 0, 2})},
    };
    for (const Case& c : cases) {
        const kzhost::PictureFile sound = fixtures::Decode(Png(c.colourType, c.extra, nullptr));
        // Without alpha in the sound picture, the empty alpha expected below would prove nothing.
        ASSERT_FALSE(sound.alpha.empty()) << c.name;
        const Bytes damaged = Png(c.colourType, c.extra, "tRNS");
        ASSERT_EQ(fixtures::DecodeError(damaged), "") << c.name;
        const kzhost::PictureFile read = fixtures::Decode(damaged);
        EXPECT_EQ(read.colour.pixels, sound.colour.pixels) << c.name;
        EXPECT_TRUE(read.alpha.empty()) << c.name;
        // Comparing the whole list also fails on a second or repeated warning.
        EXPECT_EQ(read.warnings, std::vector<std::string>{"the PNG transparency chunk (tRNS) has a bad checksum (CRC) "
                                                          "and is left out; the picture is read as opaque"})
            << c.name;
    }
}

}  // namespace
