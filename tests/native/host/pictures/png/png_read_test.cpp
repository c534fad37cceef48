// PNG files of every colour type, bit depth and interlace, as kzhost reads
// them: against stb's decode for the 8-bit kinds, against the samples that
// made the file for the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

// Sample c of pixel (x, y) in `bits` bits: uneven in x and y.
std::uint32_t Sample(std::uint32_t x, std::uint32_t y, int c, int bits) {
    const std::uint32_t v = x * 37u + y * y * 11u + static_cast<std::uint32_t>(c) * 101u + (x * y) % 7u;
    // The formula alone gives at most 1853 for the 13 by 11 picture, which would leave the high
    // byte of a 16-bit sample nearly constant. The multiplication wraps modulo 2^32, and its top
    // 16 bits spread the values over the whole range. Smaller depths take the remainder: at 4
    // bits, pixel (1, 1) of channel 0 gives 49 % 16 = 1.
    return bits == 16 ? (v * 2654435761u) >> 16 : v % (1u << bits);
}

struct Kind {
    int bitDepth, colourType;
};

TEST(PngRead, EveryKindMatchesItsSamplesInterlacedOrNot) {
    // Pairs of bit depth, then colour type: the 15 combinations that PNG permits.
    const Kind kinds[] = {{1, 0}, {2, 0}, {4, 0}, {8, 0}, {16, 0}, {8, 2}, {16, 2},
                          {8, 4}, {16, 4}, {8, 6}, {16, 6}, {1, 3}, {2, 3}, {4, 3}, {8, 3}};
    // 13 pixels end a row inside a byte at 1, 2 and 4 bits (13, 26 and 52 bits), so the padding
    // bits count. Both sides are above 4, so none of the seven Adam7 passes is empty.
    const std::uint32_t w = 13, h = 11;
    for (const Kind& kind : kinds) {
        const int d = kind.bitDepth, t = kind.colourType;
        Bytes extra;
        Bytes palette;
        if (t == 3) {
            // Every index the depth can name, distinct colours.
            for (std::uint32_t i = 0; i < (1u << d); ++i) {
                // The casts wrap modulo 256: entry 255 becomes (254, 201, 249). The green byte
                // alone keeps the entries distinct, so a wrong index always shows as a wrong
                // colour.
                palette.insert(palette.end(), {static_cast<std::uint8_t>(i * 3 + 1), static_cast<std::uint8_t>(200 - i),
                                               static_cast<std::uint8_t>(i * 7)});
            }
            extra = fixtures::PngChunk("PLTE", palette);
        }
        const fixtures::SampleFn sample = [&](std::uint32_t x, std::uint32_t y, int c) { return Sample(x, y, c, d); };
        // The argument after the colour type is the interlace method: 0 for rows in order, 1 for
        // Adam7.
        const Bytes flat = fixtures::MakePng(w, h, d, t, 0, sample, extra);
        const Bytes adam7 = fixtures::MakePng(w, h, d, t, 1, sample, extra);
        SCOPED_TRACE("bit depth " + std::to_string(d) + ", colour type " + std::to_string(t));
        const kzhost::PictureFile picture = fixtures::Decode(flat);
        const kzhost::PictureFile interlaced = fixtures::Decode(adam7);
        // With both decodes equal, the pixel loop below needs to check only one of them against
        // the samples.
        EXPECT_EQ(picture.colour.pixels, interlaced.colour.pixels);
        EXPECT_EQ(picture.alpha, interlaced.alpha);
        EXPECT_EQ(picture.grey, t == 0 || t == 4);
        EXPECT_EQ(picture.alpha.empty(), t != 4 && t != 6);
        // The expected 8-bit value. Below 8 bits the division is exact, since 1, 3 and 15 all
        // divide 255: a 4-bit 5 gives 85. 16 bits round to nearest, and the largest product still
        // fits in 32 bits.
        auto eight = [&](std::uint32_t v) {
            return static_cast<std::uint8_t>(d == 16 ? (v * 255 + 32767) / 65535 : d == 8 ? v : v * 255 / ((1u << d) - 1));
        };
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                // The decoded colour takes three bytes a pixel without row padding, for grey
                // pictures too.
                const std::uint8_t* got = &picture.colour.pixels[(y * w + x) * 3];
                std::uint8_t want[4];
                if (t == 3) {
                    // A palette sample is an index, so it is not scaled to 8 bits.
                    std::copy_n(&palette[Sample(x, y, 0, d) * 3], 3, want);
                } else if (t == 0 || t == 4) {
                    // Grey is repeated in all three channels; channel 1 is the alpha of type 4.
                    // Type 0 has an empty alpha, so its want[3] is not compared.
                    want[0] = want[1] = want[2] = eight(Sample(x, y, 0, d));
                    want[3] = eight(Sample(x, y, 1, d));
                } else {
                    for (int c = 0; c < 4; ++c) want[c] = eight(Sample(x, y, c, d));
                }
                ASSERT_TRUE(std::equal(got, got + 3, want)) << "pixel " << x << ", " << y;
                if (!picture.alpha.empty()) {
                    ASSERT_EQ(picture.alpha[y * w + x], want[3]) << "alpha " << x << ", " << y;
                }
            }
        }
        // A second opinion that doesn't rest on the sample arithmetic above.
        if (d == 8) {
            int sw = 0, sh = 0;
            EXPECT_EQ(fixtures::StbRgba(adam7, sw, sh), fixtures::Rgba(interlaced));
        }
    }
}

TEST(PngRead, SixteenBitsAreRoundedNotTruncated) {
    const std::uint32_t values[] = {0x0000, 0x0080, 0x01FF, 0x10F0, 0x7F7F, 0x80FF, 0xFFFF};
    // Division by 257, to the nearest: 0x01FF is 1.99 and gives 2, where its high byte is 1.
    // 0x0080 (0.498) and 0x80FF (128.49) go down, where adding 128 and shifting by 8 would give 1
    // and 129.
    const std::uint8_t rounded[] = {0, 0, 2, 17, 127, 128, 255};
    const Bytes png = fixtures::MakePng(7, 1, 16, 0, 0, [&](std::uint32_t x, std::uint32_t, int) { return values[x]; });
    const kzhost::PictureFile picture = fixtures::Decode(png);
    for (int x = 0; x < 7; ++x) EXPECT_EQ(picture.colour.pixels[static_cast<std::size_t>(x) * 3], rounded[x]) << x;
}

TEST(PngRead, TransparencyChunksBecomeAlpha) {
    // Palette: entry 1 half transparent, entry 2 clear, entry 3 beyond tRNS opaque.
    const Bytes palette = fixtures::PngChunk("PLTE", {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120});
    const Bytes paletteAlpha = fixtures::PngChunk("tRNS", {255, 128, 0});
    Bytes extra = palette;
    // PNG requires tRNS to come after PLTE.
    extra.insert(extra.end(), paletteAlpha.begin(), paletteAlpha.end());
    const kzhost::PictureFile indexed =
        fixtures::Decode(fixtures::MakePng(4, 1, 2, 3, 0, [](std::uint32_t x, std::uint32_t, int) { return x; }, extra));
    EXPECT_EQ(indexed.alpha, (Bytes{255, 128, 0, 255}));
    EXPECT_EQ(indexed.colour.pixels, (Bytes{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));

    // Grey 16-bit key 0x1234: only the exact sample is clear, not its 8-bit neighbour.
    const std::uint32_t greys[] = {0x1234, 0x1235, 0x1234};
    // Both greys become 18 in 8 bits, so the key has to be compared before the samples are
    // reduced.
    const kzhost::PictureFile grey = fixtures::Decode(fixtures::MakePng(
        3, 1, 16, 0, 0, [&](std::uint32_t x, std::uint32_t, int) { return greys[x]; }, fixtures::PngChunk("tRNS", {0x12, 0x34})));
    EXPECT_EQ(grey.alpha, (Bytes{0, 255, 0}));
    EXPECT_TRUE(grey.grey);

    // RGB key (1, 2, 3): a pixel that differs in blue alone stays opaque.
    const std::uint32_t rgb[2][3] = {{1, 2, 3}, {1, 2, 4}};
    // tRNS holds two bytes for each channel even at 8 bits, high byte first.
    const kzhost::PictureFile colour = fixtures::Decode(fixtures::MakePng(
        2, 1, 8, 2, 0, [&](std::uint32_t x, std::uint32_t, int c) { return rgb[x][c]; },
        fixtures::PngChunk("tRNS", {0, 1, 0, 2, 0, 3})));
    EXPECT_EQ(colour.alpha, (Bytes{0, 255}));
}

TEST(PngRead, MatchesStbOnFilesOfBothWriters) {
    for (bool alpha : {false, true}) {
        for (bool grey : {false, true}) {
            const kzhost::PictureFile source = fixtures::Asymmetric(61, 37, alpha, grey);
            for (const Bytes& file : {fixtures::Encode(source, kzhost::OutputFormat::Png), fixtures::StbPng(source)}) {
                int w = 0, h = 0;
                const kzhost::PictureFile decoded = fixtures::Decode(file);
                EXPECT_EQ(fixtures::StbRgba(file, w, h), fixtures::Rgba(decoded)) << alpha << grey;
                // Compared with the source as well, so that two decoders agreeing on a wrong
                // picture would not pass.
                EXPECT_EQ(decoded.colour.pixels, source.colour.pixels);
            }
        }
    }
}

TEST(PngRead, DataAfterIendAndUnknownAncillaryChunksAreIgnored) {
    const kzhost::PictureFile source = fixtures::Asymmetric(9, 4, false, false);
    Bytes png = fixtures::Encode(source, kzhost::OutputFormat::Png);
    const Bytes note = fixtures::PngChunk("tEXt", {'a', 0, 'b'});
    // Offset 33 is just past IHDR: 8 signature bytes, then 4 of length, 4 of type, 13 of data and
    // 4 of CRC.
    png.insert(png.begin() + 33, note.begin(), note.end());
    png.insert(png.end(), {'j', 'u', 'n', 'k'});
    EXPECT_EQ(fixtures::Decode(png).colour.pixels, source.colour.pixels);
}

}  // namespace

namespace {

// `png` with its one IDAT cut into chunks of `piece` bytes, an empty chunk
// among them.
Bytes SplitIdat(const Bytes& png, std::size_t piece) {
    const std::size_t at = fixtures::FindChunk(png, "IDAT");
    // FindChunk gives the position of the chunk's length field, a big-endian 32-bit number; the
    // data starts 8 bytes after it.
    const std::size_t length = static_cast<std::size_t>(png[at]) << 24 | static_cast<std::size_t>(png[at + 1]) << 16 |
                               static_cast<std::size_t>(png[at + 2]) << 8 | png[at + 3];
    Bytes out(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t from = 0; from < length; from += piece) {
        const auto first = png.begin() + static_cast<std::ptrdiff_t>(at + 8 + from);
        // The last piece may be shorter: 20 bytes cut by 7 give 7, an empty chunk, 7 and 6.
        const Bytes chunk = fixtures::PngChunk("IDAT", Bytes(first, first + static_cast<std::ptrdiff_t>(std::min(piece, length - from))));
        out.insert(out.end(), chunk.begin(), chunk.end());
        if (from == 0) {
            const Bytes empty = fixtures::PngChunk("IDAT", {});
            out.insert(out.end(), empty.begin(), empty.end());
        }
    }
    // The 12 bytes are the old chunk's length, type and CRC; what follows it is copied unchanged.
    out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 12 + length), png.end());
    return out;
}

// The picture data in one IDAT chunk, in many, and a byte a chunk, with an
// empty chunk among them: the same picture; damage in the first of many
// chunks is found as in one.
TEST(PngRead, PictureDataSplitIntoManyChunksDecodesAsInOne) {
    const kzhost::PictureFile source = fixtures::Asymmetric(45, 17, true, false);
    const Bytes png = fixtures::Encode(source, kzhost::OutputFormat::Png);
    // With one byte a chunk, even the two-byte zlib header is split, with the empty chunk between
    // its halves.
    for (const std::size_t piece : {1u, 7u, 1000u}) {
        const kzhost::PictureFile split = fixtures::Decode(SplitIdat(png, piece));
        EXPECT_EQ(split.colour.pixels, source.colour.pixels) << piece;
        EXPECT_EQ(split.alpha, source.alpha) << piece;
    }
    // Pieces of 7 bytes keep the zlib header and the first deflate byte together in the first
    // chunk.
    Bytes damaged = SplitIdat(png, 7);
    damaged[fixtures::FindChunk(damaged, "IDAT") + 8 + 2] = 0xFF;  // the first deflate byte: an invalid block type
    // Without a matching CRC the chunk check could refuse the file before the inflater meets the
    // bad block.
    fixtures::FixCrc(damaged, fixtures::FindChunk(damaged, "IDAT"));
    EXPECT_EQ(fixtures::InflateFaultOf(damaged), kzhost::InflateFault::Damaged);
}

}  // namespace
