// PNG files of every colour type, bit depth and interlace, as kzhost reads
// them: against stb's decode for the 8-bit kinds, against the samples that
// made the file for the rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/pictures/png/png_inflate.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

// Sample c of pixel (x, y) in `bits` bits: uneven in x and y.
std::uint32_t Sample(std::uint32_t x, std::uint32_t y, int c, int bits) {
    const std::uint32_t v = x * 37u + y * y * 11u + static_cast<std::uint32_t>(c) * 101u + (x * y) % 7u;
    return bits == 16 ? (v * 2654435761u) >> 16 : v % (1u << bits);
}

struct Kind {
    int bitDepth, colourType;
};

TEST(PngRead, EveryKindMatchesItsSamplesInterlacedOrNot) {
    const Kind kinds[] = {{1, 0}, {2, 0}, {4, 0}, {8, 0}, {16, 0}, {8, 2}, {16, 2},
                          {8, 4}, {16, 4}, {8, 6}, {16, 6}, {1, 3}, {2, 3}, {4, 3}, {8, 3}};
    const std::uint32_t w = 13, h = 11;
    for (const Kind& kind : kinds) {
        const int d = kind.bitDepth, t = kind.colourType;
        Bytes extra;
        Bytes palette;
        if (t == 3) {
            // Every index the depth can name, distinct colours.
            for (std::uint32_t i = 0; i < (1u << d); ++i) {
                palette.insert(palette.end(), {static_cast<std::uint8_t>(i * 3 + 1), static_cast<std::uint8_t>(200 - i),
                                               static_cast<std::uint8_t>(i * 7)});
            }
            extra = fixtures::PngChunk("PLTE", palette);
        }
        const fixtures::SampleFn sample = [&](std::uint32_t x, std::uint32_t y, int c) { return Sample(x, y, c, d); };
        const Bytes flat = fixtures::MakePng(w, h, d, t, 0, sample, extra);
        const Bytes adam7 = fixtures::MakePng(w, h, d, t, 1, sample, extra);
        SCOPED_TRACE("bit depth " + std::to_string(d) + ", colour type " + std::to_string(t));
        const kzhost::PictureFile picture = fixtures::Decode(flat);
        const kzhost::PictureFile interlaced = fixtures::Decode(adam7);
        EXPECT_EQ(picture.colour.pixels, interlaced.colour.pixels);
        EXPECT_EQ(picture.alpha, interlaced.alpha);
        EXPECT_EQ(picture.grey, t == 0 || t == 4);
        EXPECT_EQ(picture.alpha.empty(), t != 4 && t != 6);
        auto eight = [&](std::uint32_t v) {
            return static_cast<std::uint8_t>(d == 16 ? (v * 255 + 32767) / 65535 : d == 8 ? v : v * 255 / ((1u << d) - 1));
        };
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::uint8_t* got = &picture.colour.pixels[(y * w + x) * 3];
                std::uint8_t want[4];
                if (t == 3) {
                    std::copy_n(&palette[Sample(x, y, 0, d) * 3], 3, want);
                } else if (t == 0 || t == 4) {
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
        if (d == 8) {
            int sw = 0, sh = 0;
            EXPECT_EQ(fixtures::StbRgba(adam7, sw, sh), fixtures::Rgba(interlaced));
        }
    }
}

TEST(PngRead, SixteenBitsAreRoundedNotTruncated) {
    const std::uint32_t values[] = {0x0000, 0x0080, 0x01FF, 0x10F0, 0x7F7F, 0x80FF, 0xFFFF};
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
    extra.insert(extra.end(), paletteAlpha.begin(), paletteAlpha.end());
    const kzhost::PictureFile indexed =
        fixtures::Decode(fixtures::MakePng(4, 1, 2, 3, 0, [](std::uint32_t x, std::uint32_t, int) { return x; }, extra));
    EXPECT_EQ(indexed.alpha, (Bytes{255, 128, 0, 255}));
    EXPECT_EQ(indexed.colour.pixels, (Bytes{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));

    // Grey 16-bit key 0x1234: only the exact sample is clear, not its 8-bit neighbour.
    const std::uint32_t greys[] = {0x1234, 0x1235, 0x1234};
    const kzhost::PictureFile grey = fixtures::Decode(fixtures::MakePng(
        3, 1, 16, 0, 0, [&](std::uint32_t x, std::uint32_t, int) { return greys[x]; }, fixtures::PngChunk("tRNS", {0x12, 0x34})));
    EXPECT_EQ(grey.alpha, (Bytes{0, 255, 0}));
    EXPECT_TRUE(grey.grey);

    // RGB key (1, 2, 3): a pixel that differs in blue alone stays opaque.
    const std::uint32_t rgb[2][3] = {{1, 2, 3}, {1, 2, 4}};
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
                EXPECT_EQ(decoded.colour.pixels, source.colour.pixels);
            }
        }
    }
}

TEST(PngRead, DataAfterIendAndUnknownAncillaryChunksAreIgnored) {
    const kzhost::PictureFile source = fixtures::Asymmetric(9, 4, false, false);
    Bytes png = fixtures::Encode(source, kzhost::OutputFormat::Png);
    const Bytes note = fixtures::PngChunk("tEXt", {'a', 0, 'b'});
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
    const std::size_t length = static_cast<std::size_t>(png[at]) << 24 | static_cast<std::size_t>(png[at + 1]) << 16 |
                               static_cast<std::size_t>(png[at + 2]) << 8 | png[at + 3];
    Bytes out(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t from = 0; from < length; from += piece) {
        const auto first = png.begin() + static_cast<std::ptrdiff_t>(at + 8 + from);
        const Bytes chunk = fixtures::PngChunk("IDAT", Bytes(first, first + static_cast<std::ptrdiff_t>(std::min(piece, length - from))));
        out.insert(out.end(), chunk.begin(), chunk.end());
        if (from == 0) {
            const Bytes empty = fixtures::PngChunk("IDAT", {});
            out.insert(out.end(), empty.begin(), empty.end());
        }
    }
    out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(at + 12 + length), png.end());
    return out;
}

// The file read from a source in pieces (as kzhost reads it): the same
// picture or the same message as from the bytes in memory, with the IDAT
// data in one chunk, in many, and a byte a chunk.
TEST(PngRead, FileReadInPiecesDecodesAsTheBytesInMemoryDo) {
    const kzhost::PictureFile source = fixtures::Asymmetric(45, 17, true, false);
    const Bytes png = fixtures::Encode(source, kzhost::OutputFormat::Png);
    Bytes damaged = SplitIdat(png, 7);
    damaged[fixtures::FindChunk(damaged, "IDAT") + 8 + 4] ^= 0x40;  // inside the first IDAT's deflate data
    fixtures::FixCrc(damaged, fixtures::FindChunk(damaged, "IDAT"));
    ASSERT_NE(fixtures::DecodeError(damaged), "");
    for (const Bytes& file : {SplitIdat(png, 1), SplitIdat(png, 7), SplitIdat(png, 1000), damaged}) {
        const std::string error = fixtures::DecodeError(file);
        std::uint64_t reads = 0;
        const kzhost::ByteSource pieces = [&](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
            ASSERT_LE(offset + count, file.size());
            std::copy(file.begin() + static_cast<std::ptrdiff_t>(offset),
                      file.begin() + static_cast<std::ptrdiff_t>(offset + count), out);
            ++reads;
        };
        kzhost::PictureFile fromHanded;
        std::string handedError;
        try {
            fromHanded = kzhost::DecodePngFile(pieces, file.size(), kzhost::DecodeLimits{});
        } catch (const kzhost::PictureError& e) {
            handedError = e.what();
        }
        EXPECT_GT(reads, 0u);
        EXPECT_EQ(handedError, error);
        if (error.empty()) {
            EXPECT_EQ(fromHanded.colour.pixels, source.colour.pixels);
            EXPECT_EQ(fromHanded.alpha, source.alpha);
        }
    }
}

// The decode reads the picture data in pieces and inflates it with zlib;
// for a damaged stream it says what the stream inflated whole in one call
// (libdeflate, then zlib for the words) says, as kzhost always has. The two
// inflaters find some damage at different points: a stream cut a few bytes
// short, or changed near its end, reads as too long to one of them.
TEST(PngRead, DamageLateInThePictureDataIsToldAsTheWholeStreamInflateTellsIt) {
    const std::uint32_t w = 64, h = 48;
    const Bytes raw = fixtures::PngRaw(w, h, 8, 3, 0, [](std::uint32_t x, std::uint32_t y, int c) { return Sample(x, y, c, 8); });
    const Bytes stream = fixtures::Zlib(raw);
    auto cut = [&](std::size_t bytes) { return Bytes(stream.begin(), stream.end() - static_cast<std::ptrdiff_t>(bytes)); };
    auto changed = [&](std::size_t fromEnd, std::uint8_t bits) {
        Bytes s = stream;
        s[s.size() - fromEnd] ^= bits;
        return s;
    };
    const std::vector<Bytes> streams = {cut(1), cut(2), cut(5), cut(9), changed(1, 0x01), changed(6, 0x01),
                                        changed(8, 0x40), changed(12, 0xFF), changed(stream.size() / 2, 0x10)};
    for (std::size_t i = 0; i < streams.size(); ++i) {
        std::string expected;
        try {
            Bytes out(raw.size());
            kzhost::InflatePngData(streams[i].data(), streams[i].size(), out.data(), out.size());
        } catch (const kzhost::PictureError& e) {
            expected = e.what();
        }
        ASSERT_NE(expected, "") << "case " << i;
        Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        for (const Bytes& chunk : {fixtures::PngHeader(w, h, 8, 2), fixtures::PngChunk("IDAT", streams[i]),
                                   fixtures::PngChunk("IEND", {})}) {
            png.insert(png.end(), chunk.begin(), chunk.end());
        }
        EXPECT_EQ(fixtures::DecodeError(png), expected) << "case " << i;
    }
}

}  // namespace
