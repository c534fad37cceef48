// PNG's row filters both ways: every faster unfilter path equals the scalar
// reference, in place and into a buffer below its input, and undoing a
// filter gives back the row it was made from.
#include <gtest/gtest.h>

#include <random>

#include "host/pictures/png_row_filter.h"
#include "host/pictures/png_writer.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

// Checks the row unfiltering in two steps and then through whole files. Rows of seeded noise go
// through UnfilterPngRow and UnfilterPngRowScalar, whose outputs must agree byte for byte. The
// scalar path is in turn held to FilterPngRow by a round trip, so the reference is not taken on
// its own word. The last test sends pictures through EncodePng and the decoder.
constexpr kzhost::PngFilterType kTypes[] = {kzhost::PngFilterType::None, kzhost::PngFilterType::Sub,
                                            kzhost::PngFilterType::Up, kzhost::PngFilterType::Average,
                                            kzhost::PngFilterType::Paeth};

// The generator's sequence is fixed by its seed, so a failing row comes out the same on each run.
Bytes Noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST(PngRowFilter, UnfilterEqualsTheScalarReferenceForEveryTypeAndPixelSize) {
    // Whole bytes a pixel of PNG's 8 and 16 bit kinds: grey 1 and 2, grey with alpha 2 and 4, RGB
    // 3 and 6, RGBA 4 and 8.
    for (std::size_t bpp : {1, 2, 3, 4, 6, 8}) {
        for (std::size_t pixels : {1, 2, 5, 6, 17, 333}) {
            const std::size_t length = bpp * pixels;
            // No length here is 7, so the two rows never share a seed. Noise serves as filtered
            // input because the filters add modulo 256, which gives every byte value a meaning.
            const Bytes in = Noise(length, static_cast<unsigned>(length)), prior = Noise(length, 7);
            for (kzhost::PngFilterType type : kTypes) {
                Bytes expected(length);
                kzhost::UnfilterPngRowScalar(type, in.data(), prior.data(), expected.data(), length, bpp);
                const std::string what = "type " + std::to_string(static_cast<int>(type)) + ", bpp " +
                                         std::to_string(bpp) + ", " + std::to_string(pixels) + " pixels";
                Bytes out(length);
                kzhost::UnfilterPngRow(type, in.data(), prior.data(), out.data(), length, bpp);
                EXPECT_EQ(out, expected) << what;
                // In place, and `gap` bytes below the input as the reader
                // unfilters its rows into the picture.
                for (std::size_t gap : {0, 1, 3, 40}) {
                    // Made anew for each gap, since unfiltering overwrites its own input: with gap
                    // 3, output byte 3 lands on input byte 0. A path that stores before it has
                    // loaded what lies there would fail here.
                    Bytes buffer(gap + length);
                    std::copy(in.begin(), in.end(), buffer.begin() + static_cast<std::ptrdiff_t>(gap));
                    kzhost::UnfilterPngRow(type, buffer.data() + gap, prior.data(), buffer.data(), length, bpp);
                    // The last `gap` bytes are left over from the input and are not compared.
                    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length)), expected)
                        << what << ", gap " << gap;
                }
            }
        }
    }
}

TEST(PngRowFilter, UnfilterUndoesFilter) {
    const std::size_t bpp = 3, length = 3 * 50;
    const Bytes row = Noise(length, 1), prior = Noise(length, 2);
    for (kzhost::PngFilterType type : kTypes) {
        // One byte longer than the row, for the filter type that goes ahead of the filtered bytes.
        Bytes filtered(1 + length), back(length);
        // The cast needs both enums to number these five types alike.
        kzhost::FilterPngRow(static_cast<kzhost::PngRowFilter>(type), row.data(), prior.data(), length, bpp,
                             filtered.data());
        EXPECT_EQ(filtered[0], static_cast<std::uint8_t>(type));
        kzhost::UnfilterPngRowScalar(type, filtered.data() + 1, prior.data(), back.data(), length, bpp);
        EXPECT_EQ(back, row) << static_cast<int>(type);
    }
}

// Whole files with every row filter, for each kind the writer makes: the
// reader's paths for RGB (unfiltered into the picture's own buffer) and for
// the rest.
TEST(PngRowFilter, FilesWithEachRowFilterReadBack) {
    const kzhost::PngRowFilter filters[] = {kzhost::PngRowFilter::None, kzhost::PngRowFilter::Sub,
                                            kzhost::PngRowFilter::Up, kzhost::PngRowFilter::Average,
                                            kzhost::PngRowFilter::Paeth, kzhost::PngRowFilter::Adaptive};
    for (bool alpha : {false, true}) {
        for (bool grey : {false, true}) {
            const kzhost::PictureFile source = fixtures::Asymmetric(67, 23, alpha, grey);
            for (kzhost::PngRowFilter filter : filters) {
                kzhost::PngWriteOptions options;
                options.filter = filter;
                Bytes file;
                kzhost::EncodePng(source, [&](const std::uint8_t* d, std::size_t n) { file.insert(file.end(), d, d + n); },
                                  {}, options);
                const kzhost::PictureFile read = fixtures::Decode(file);
                EXPECT_EQ(read.colour.pixels, source.colour.pixels) << alpha << grey << static_cast<int>(filter);
                EXPECT_EQ(read.alpha, source.alpha) << alpha << grey << static_cast<int>(filter);
            }
        }
    }
}

}  // namespace
