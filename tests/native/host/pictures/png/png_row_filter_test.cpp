// PNG's row filters both ways: every faster path equals the scalar
// reference (unfiltering in place and into a buffer below its input too),
// and undoing a filter gives back the row it was made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "host/pictures/png/png_row_filter.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

constexpr kzhost::PngFilterType kTypes[] = {kzhost::PngFilterType::None, kzhost::PngFilterType::Sub,
                                            kzhost::PngFilterType::Up, kzhost::PngFilterType::Average,
                                            kzhost::PngFilterType::Paeth};

Bytes Noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST(PngRowFilter, UnfilterEqualsTheScalarReferenceForEveryTypeAndPixelSize) {
    for (std::size_t bpp : {1, 2, 3, 4, 6, 8}) {
        for (std::size_t pixels : {1, 2, 5, 6, 17, 333}) {
            const std::size_t length = bpp * pixels;
            const Bytes in = Noise(length, static_cast<unsigned>(length)), prior = Noise(length, 7);
            for (kzhost::PngFilterType type : kTypes) {
                Bytes expected(length);
                kzhost::UnfilterPngRowScalar(type, in.data(), prior.data(), expected.data(), length, bpp);
                const std::string what = "type " + std::to_string(static_cast<int>(type)) + ", bpp " +
                                         std::to_string(bpp) + ", " + std::to_string(pixels) + " pixels";
                // Into a buffer with guard bytes after the row, which stay
                // as they were: a wide store past the last pixel would write
                // them.
                constexpr std::uint8_t kGuard = 0xA5;
                Bytes out(length + 8, kGuard);
                kzhost::UnfilterPngRow(type, in.data(), prior.data(), out.data(), length, bpp);
                EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(length)), expected) << what;
                EXPECT_EQ(Bytes(out.begin() + static_cast<std::ptrdiff_t>(length), out.end()), Bytes(8, kGuard)) << what;
                // In place, and `gap` bytes below the input as the reader
                // unfilters its rows into the picture.
                for (std::size_t gap : {0, 1, 3, 40}) {
                    Bytes buffer(gap + length);
                    std::copy(in.begin(), in.end(), buffer.begin() + static_cast<std::ptrdiff_t>(gap));
                    kzhost::UnfilterPngRow(type, buffer.data() + gap, prior.data(), buffer.data(), length, bpp);
                    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length)), expected)
                        << what << ", gap " << gap;
                }
            }
        }
    }
}

// Noise, and rows of few values whose Paeth distances and adaptive costs
// tie often.
TEST(PngRowFilter, FilterEqualsTheScalarReferenceForEveryFilterAndPixelSize) {
    for (std::size_t bpp : {1, 2, 3, 4, 6, 8}) {
        for (std::size_t pixels : {1, 2, 5, 6, 17, 333}) {
            const std::size_t length = bpp * pixels;
            for (const bool few : {false, true}) {
                Bytes row = Noise(length, static_cast<unsigned>(length) + 3), prior = Noise(length, 11);
                if (few) {
                    for (auto& byte : row) byte = static_cast<std::uint8_t>(byte % 3 == 0 ? 0 : byte % 3 == 1 ? 1 : 255);
                    for (auto& byte : prior) byte = static_cast<std::uint8_t>(byte % 2 == 0 ? 0 : 128);
                }
                for (int filter = 0; filter <= 5; ++filter) {
                    const auto kind = static_cast<kzhost::PngRowFilter>(filter);
                    constexpr std::uint8_t kGuard = 0x5A;
                    Bytes expected(1 + length + 16, kGuard), out(1 + length + 16, kGuard);
                    kzhost::FilterPngRowScalar(kind, row.data(), prior.data(), length, bpp, expected.data());
                    kzhost::FilterPngRow(kind, row.data(), prior.data(), length, bpp, out.data());
                    EXPECT_EQ(out, expected) << "filter " << filter << ", bpp " << bpp << ", " << pixels
                                             << " pixels" << (few ? ", few values" : "");
                }
            }
        }
    }
}

TEST(PngRowFilter, UnfilterUndoesFilter) {
    const std::size_t bpp = 3, length = 3 * 50;
    const Bytes row = Noise(length, 1), prior = Noise(length, 2);
    for (kzhost::PngFilterType type : kTypes) {
        Bytes filtered(1 + length), back(length);
        kzhost::FilterPngRow(static_cast<kzhost::PngRowFilter>(type), row.data(), prior.data(), length, bpp,
                             filtered.data());
        EXPECT_EQ(filtered[0], static_cast<std::uint8_t>(type));
        kzhost::UnfilterPngRowScalar(type, filtered.data() + 1, prior.data(), back.data(), length, bpp);
        EXPECT_EQ(back, row) << static_cast<int>(type);
    }
}

// A non-interlaced PNG of noise whose row y has filter `filterOf(y)`.
Bytes FilteredPng(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType,
                  const std::function<int(std::uint32_t)>& filterOf) {
    const int channels[] = {1, 0, 3, 1, 2, 0, 4};
    const std::size_t bitsPerPixel = static_cast<std::size_t>(channels[colourType] * bitDepth);
    const std::size_t length = (width * bitsPerPixel + 7) / 8, bpp = std::max<std::size_t>(1, bitsPerPixel / 8);
    const Bytes rows = Noise(length * height, width * 7 + static_cast<unsigned>(colourType));
    Bytes raw(height * (length + 1));
    const Bytes zeros(length, 0);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* prior = y > 0 ? rows.data() + (y - 1) * length : zeros.data();
        kzhost::FilterPngRow(static_cast<kzhost::PngRowFilter>(filterOf(y)), rows.data() + y * length, prior, length,
                             bpp, raw.data() + y * (length + 1));
    }
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Bytes& chunk : {fixtures::PngHeader(width, height, bitDepth, colourType),
                               fixtures::PngChunk("IDAT", fixtures::Zlib(raw)), fixtures::PngChunk("IEND", {})}) {
        png.insert(png.end(), chunk.begin(), chunk.end());
    }
    return png;
}

// Whole files with each row filter decode as the same rows unfiltered do,
// for each kind: the reader's path for 8-bit RGB (unfiltered into the
// picture's own buffer) and the one for the rest.
TEST(PngRowFilter, FilesWithEachRowFilterReadAsUnfiltered) {
    struct Kind {
        int colourType, bitDepth;
    };
    const Kind kinds[] = {{2, 8}, {6, 8}, {0, 8}, {4, 8}, {2, 16}, {6, 16}, {0, 16}, {0, 1}, {0, 4}};
    for (const Kind& kind : kinds) {
        for (std::uint32_t width : {1u, 2u, 37u}) {
            const kzhost::PictureFile plain =
                fixtures::Decode(FilteredPng(width, 11, kind.bitDepth, kind.colourType, [](std::uint32_t) { return 0; }));
            for (int filter = 1; filter <= 5; ++filter) {
                // 5: each row another filter in turn.
                const kzhost::PictureFile read = fixtures::Decode(FilteredPng(
                    width, 11, kind.bitDepth, kind.colourType,
                    [filter](std::uint32_t y) { return filter < 5 ? filter : static_cast<int>(y % 5); }));
                const std::string what = "colour type " + std::to_string(kind.colourType) + ", " +
                                         std::to_string(kind.bitDepth) + " bits, width " + std::to_string(width) +
                                         ", filter " + std::to_string(filter);
                EXPECT_EQ(read.colour.pixels, plain.colour.pixels) << what;
                EXPECT_EQ(read.alpha, plain.alpha) << what;
            }
        }
    }
}

}  // namespace
