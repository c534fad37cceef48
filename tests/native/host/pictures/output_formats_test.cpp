// The output formats' table: each row's facts, the look-ups that the
// command line and the batch make of it, and each row's size check at its
// limit, one pixel either side.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/pictures/output_formats.h"
#include "host/pictures/picture_metadata.h"

namespace {

using kzhost::OutputFormat;
using kzhost::OutputFormatOf;

// The rows keep their lists as C arrays that end in a null pointer, with no count beside them.
// Copied into strings, they compare by letters and order, not by address.
std::vector<std::string> Listed(const char* const* items) {
    std::vector<std::string> out;
    for (; *items != nullptr; ++items) out.emplace_back(*items);
    return out;
}

TEST(OutputFormats, EachRowHoldsItsFormatsFacts) {
    struct Case {
        OutputFormat format;
        std::string name;
        std::vector<std::string> extensions, words;
        bool alpha, quality, leavesOut;
    };
    const Case cases[] = {
        {OutputFormat::Png, "PNG", {".png"}, {"png"}, true, false, false},
        {OutputFormat::Bmp, "BMP", {".bmp"}, {"bmp"}, true, false, true},
        {OutputFormat::Jpeg, "JPEG", {".jpg", ".jpeg"}, {"jpg", "jpeg"}, false, true, true},
    };
    // This must hold before the loop means anything: the loop walks the cases, so a row added to
    // the table without a case here would otherwise go unchecked.
    ASSERT_EQ(kzhost::OutputFormats().size(), std::size(cases));
    for (const Case& c : cases) {
        const kzhost::OutputFormatRow& row = OutputFormatOf(c.format);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(row.format, c.format);
        EXPECT_EQ(row.name, c.name);
        EXPECT_EQ(Listed(row.extensions), c.extensions);
        EXPECT_EQ(Listed(row.words), c.words);
        EXPECT_EQ(row.keepsAlpha, c.alpha);
        EXPECT_EQ(row.takesQuality, c.quality);
        // Only whether a row has a leftOut is compared, not what it holds; PNG is the one format
        // here whose row has none.
        EXPECT_EQ(row.leftOut != nullptr, c.leavesOut);
        EXPECT_NE(row.makeCoder, nullptr);
    }
}

TEST(OutputFormats, NamesAndWordsFindTheirRowInAnyCase) {
    // The last extension decides: the folder's .png in the second name and the inner .png in the
    // third do not count.
    EXPECT_EQ(kzhost::OutputFormatForName("a.PnG")->format, OutputFormat::Png);
    EXPECT_EQ(kzhost::OutputFormatForName("dir.png\\a.bmp")->format, OutputFormat::Bmp);
    EXPECT_EQ(kzhost::OutputFormatForName("a.png.JPEG")->format, OutputFormat::Jpeg);
    // An extension must match whole and with its dot: ".jpe" is only the start of ".jpeg", and
    // "png" has no dot. No match gives a null pointer.
    EXPECT_EQ(kzhost::OutputFormatForName("a.jpe"), nullptr);
    EXPECT_EQ(kzhost::OutputFormatForName("png"), nullptr);
    EXPECT_EQ(kzhost::OutputFormatForWord("JPEG")->format, OutputFormat::Jpeg);
    EXPECT_EQ(kzhost::OutputFormatForWord("Bmp")->format, OutputFormat::Bmp);
    EXPECT_EQ(kzhost::OutputFormatForWord("xpng"), nullptr);
    EXPECT_EQ(kzhost::OutputFormatForWord(".png"), nullptr);
    // The extensions are all listed, but each row gives only its first word, so "jpeg" is accepted
    // as a word without being listed.
    EXPECT_EQ(kzhost::OutputExtensionsListed(), ".png, .bmp, .jpg or .jpeg");
    EXPECT_EQ(kzhost::OutputWordsListed(), "png, bmp or jpg");
}

// Each format's limit holds, and one pixel past it is refused.
TEST(OutputFormats, EachSizeCheckRefusesJustPastItsLimit) {
    struct Case {
        OutputFormat format;
        // 64 bits, because 0x80000000 does not fit in a signed 32-bit integer.
        std::int64_t width, height;
        bool alpha, fits;
    };
    // A 24-bit BMP row of 65536 pixels takes 196608 bytes: 21845 rows fit
    // in 4 GB with the headers, 21846 do not; with alpha, 16383 and 16384.
    const Case cases[] = {
        {OutputFormat::Png, 0x7FFFFFFF, 1, true, true},
        {OutputFormat::Png, 0x80000000LL, 1, false, false},
        {OutputFormat::Png, 1, 0x80000000LL, false, false},
        {OutputFormat::Bmp, 65536, 21845, false, true},
        {OutputFormat::Bmp, 65536, 21846, false, false},
        {OutputFormat::Bmp, 65536, 16383, true, true},
        {OutputFormat::Bmp, 65536, 16384, true, false},
        {OutputFormat::Jpeg, 65500, 65500, true, true},
        {OutputFormat::Jpeg, 65501, 2, false, false},
        {OutputFormat::Jpeg, 2, 65501, false, false},
    };
    // The BMP sums against 4294967295 bytes: 196608 x 21845 = 4294901760 leaves 65535 bytes for
    // the headers. With alpha a row takes 262144 bytes, and 16384 rows make 4294967296, one too
    // many even before the headers.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(OutputFormatOf(c.format).name) + " " + std::to_string(c.width) + " x " +
                     std::to_string(c.height) + (c.alpha ? " with alpha" : ""));
        bool fits = true;
        try {
            // The check answers by throwing: a plain return means that the size fits. An exception
            // other than PictureError is not caught here and fails the test.
            OutputFormatOf(c.format).checkSize(c.width, c.height, c.alpha);
        } catch (const kzhost::PictureError&) {
            fits = false;
        }
        EXPECT_EQ(fits, c.fits);
    }
}

}  // namespace
