// An EXIF block checked and made to agree with the result: turned upright
// (orientation 1, the resolutions and pixel dimensions swapped for a
// quarter turn), its thumbnail left out, and a damaged block refused as it
// is, in both byte orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/pictures/exif_block.h"
#include "exif_fixtures.h"

namespace {

using exif_fixtures::Bytes;
using exif_fixtures::Find;
using exif_fixtures::Photo;
using exif_fixtures::Tiff;

bool Contains(const Bytes& block, const Bytes& piece) {
    return std::search(block.begin(), block.end(), piece.begin(), piece.end()) != block.end();
}

// For a sound block the check returns null and fills in the layout, which reading the orientation
// then needs; so the check comes first.
TEST(ExifBlock, ATurnedPhotoSaysUprightWithItsSidesSwappedAndNoThumbnail) {
    for (bool little : {true, false}) {
        for (bool longPixels : {false, true}) {
            for (bool thumbnail : {false, true}) {
                for (int orientation = 1; orientation <= 8; ++orientation) {
                    SCOPED_TRACE(std::to_string(little) + std::to_string(longPixels) + std::to_string(thumbnail) +
                                 " orientation " + std::to_string(orientation));
                    Tiff photo = Photo(little, orientation, longPixels, thumbnail);
                    Bytes block = photo.Build();
                    kzhost::ExifLayout layout;
                    ASSERT_EQ(kzhost::CheckExifBlock(block.data(), block.size(), layout), nullptr);
                    EXPECT_EQ(kzhost::ExifBlockOrientation(block.data(), layout), orientation);
                    ASSERT_TRUE(kzhost::PrepareExifForResult(block, orientation));
                    // Orientations 5 to 8 include a quarter turn, which exchanges the sides; 2 to
                    // 4 only mirror the picture or turn it by half, and leave them.
                    const bool swapped = orientation >= 5;
                    EXPECT_EQ(Find(block, false, 0x0112)->value, 1u);
                    // The photo has 300 across and 72 down. After a quarter turn, what was
                    // measured down is measured across, so the two values change places.
                    EXPECT_EQ(Find(block, false, 0x011A)->value, swapped ? 72u : 300u);
                    EXPECT_EQ(Find(block, false, 0x011B)->value, swapped ? 300u : 72u);
                    EXPECT_EQ(Find(block, false, 0x0128)->value, 2u);  // the unit stays
                    EXPECT_EQ(Find(block, true, 0xA002)->value, swapped ? 480u : 640u);
                    EXPECT_EQ(Find(block, true, 0xA003)->value, swapped ? 640u : 480u);
                    EXPECT_EQ(Find(block, true, 0xA002)->type, longPixels ? exif_fixtures::kLong : exif_fixtures::kShort);
                    // No IFD1, nor its bytes: the block ends where the Exif IFD does.
                    EXPECT_EQ(exif_fixtures::NextOfIfd0(block), 0u);
                    EXPECT_EQ(block.size(), photo.ifd1At);
                    // Prepared again, as a result read back is: unchanged.
                    const Bytes once = block;
                    // The block already says upright, so 1 is the orientation to pass: the photo's
                    // own would ask for the sides to be swapped once more.
                    ASSERT_TRUE(kzhost::PrepareExifForResult(block, 1));
                    EXPECT_EQ(block, once);
                }
            }
        }
    }
}

TEST(ExifBlock, APixelDimensionOfEachTypeSwapsWithItsType) {
    Tiff t = Photo(true, 6, false, false);
    // 70000 doesn't fit a 16-bit SHORT. Swapping the values alone would cut it short, so each type
    // has to move along with its value while the tags stay in place.
    t.exif = {t.Short(0xA002, 640), t.Long(0xA003, 70000)};
    Bytes block = t.Build();
    ASSERT_TRUE(kzhost::PrepareExifForResult(block, 6));
    EXPECT_EQ(Find(block, true, 0xA002)->type, exif_fixtures::kLong);
    EXPECT_EQ(Find(block, true, 0xA002)->value, 70000u);
    EXPECT_EQ(Find(block, true, 0xA003)->type, exif_fixtures::kShort);
    EXPECT_EQ(Find(block, true, 0xA003)->value, 640u);
}

TEST(ExifBlock, AnInvalidOrientationIsKeptAsItWas) {
    for (bool little : {true, false}) {
        // Valid orientations are 1 to 8. These read as 0, which stands for none, and the
        // preparation then leaves the bytes untouched rather than writing a 1.
        for (int orientation : {0, 9, 65535}) {
            SCOPED_TRACE(orientation);
            const Bytes sound = Photo(little, orientation, false, false).Build();
            Bytes block = sound;
            kzhost::ExifLayout layout;
            ASSERT_EQ(kzhost::CheckExifBlock(block.data(), block.size(), layout), nullptr);
            EXPECT_EQ(kzhost::ExifBlockOrientation(block.data(), layout), 0);
            ASSERT_TRUE(kzhost::PrepareExifForResult(block, 1));
            EXPECT_EQ(block, sound);
        }
    }
    // One of another type than SHORT is none either.
    Tiff t = Photo(true, 6, false, false);
    // 6 would be a valid orientation; it is the LONG type alone that makes the entry count as
    // none.
    t.ifd0[0] = t.Long(0x0112, 6);
    const Bytes block = t.Build();
    kzhost::ExifLayout layout;
    ASSERT_EQ(kzhost::CheckExifBlock(block.data(), block.size(), layout), nullptr);
    EXPECT_EQ(kzhost::ExifBlockOrientation(block.data(), layout), 0);
}

TEST(ExifBlock, AThumbnailAmidTheBlockIsClearedAndWhatFollowsItKept) {
    for (bool little : {true, false}) {
        Tiff t = Photo(little, 1, true, true);
        // The Exif IFD now follows IFD1 and the thumbnail, so the block can't simply end at ifd1At
        // as in the first test. The bytes between are zeroed in place, which keeps the size and
        // the offsets that point past them.
        t.exifLast = true;
        Bytes block = t.Build();
        // Shows that the search finds the thumbnail beforehand; otherwise its absence afterwards
        // would prove nothing.
        ASSERT_TRUE(Contains(block, t.thumbnail));
        const std::size_t size = block.size();
        ASSERT_TRUE(kzhost::PrepareExifForResult(block, 1));
        EXPECT_EQ(block.size(), size);
        EXPECT_FALSE(Contains(block, t.thumbnail));
        EXPECT_EQ(std::count(block.begin() + static_cast<std::ptrdiff_t>(t.ifd1At),
                             block.begin() + static_cast<std::ptrdiff_t>(t.exifAt), 0),
                  static_cast<std::ptrdiff_t>(t.exifAt - t.ifd1At));
        EXPECT_EQ(exif_fixtures::NextOfIfd0(block), 0u);
        EXPECT_EQ(Find(block, true, 0xA002)->value, 640u);
        EXPECT_EQ(Find(block, false, 0x011A)->value, 300u);
    }
}

TEST(ExifBlock, ADamagedBlockIsRefusedAsItIs) {
    struct Case {
        const char* what;
        // As 0 stands for a cut, a case can't set a field to 0.
        std::size_t at;           // a 32-bit field set to `value`, or the block cut to `at` when value is 0
        std::uint32_t value;
        const char* fault;
    };
    for (bool little : {true, false}) {
        Tiff t = Photo(little, 6, false, true);
        const Bytes sound = t.Build();
        // The header takes 8 bytes, the entry count 2 and an entry 12, with its value or offset in
        // the last 4. Entry 1 therefore has its offset at byte 30, and entry 4, the Exif link, at
        // 66; the link to IFD1 follows the five entries at 70.
        const std::size_t ifd0Value = 8 + 2 + 12 * 1 + 8;  // XResolution's offset
        const std::size_t exifLink = 8 + 2 + 12 * 4 + 8, ifd1Link = 8 + 2 + 12 * 5;
        const std::size_t thumbnailBytes = t.ifd1At + 2 + 12 * 2 + 8;
        // The values sit close to the bounds. At size - 4 half of an 8-byte resolution still fits,
        // and at size - 1 one byte of IFD1's count does. 0xFFFFFFF0 tests for overflow: with 26
        // bytes added in 32 bits it would wrap round to 10 and seem to lie inside.
        const Case cases[] = {
            {"IFD0 past the end", 4, static_cast<std::uint32_t>(sound.size()), "its IFD0 lies outside it"},
            {"IFD0 in the header", 4, 2, "its IFD0 lies outside it"},
            {"IFD0 cut short", 8 + 2 + 12 * 3, 0, "its IFD0 lies outside it"},
            {"a value past the end", ifd0Value, static_cast<std::uint32_t>(sound.size() - 4),
             "a value of its IFD0 lies outside it"},
            {"Exif IFD past the end", exifLink, 0xFFFFFFF0u, "its Exif IFD lies outside it"},
            {"IFD1 past the end", ifd1Link, static_cast<std::uint32_t>(sound.size() - 1),
             "its thumbnail's IFD1 lies outside it"},
            {"thumbnail past the end", thumbnailBytes, 11, "a value of its thumbnail's IFD1 lies outside it"},
            {"Exif IFD on IFD0", exifLink, 8, "its directories overlap"},
            {"IFD1 on the Exif IFD", ifd1Link, static_cast<std::uint32_t>(t.exifAt), "its directories overlap"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (little ? " II" : " MM"));
            Bytes block = sound;
            if (c.value == 0) {
                block.resize(c.at);
            } else {
                // The value is written in the block's own byte order: 8 becomes 08 00 00 00 for II
                // and 00 00 00 08 for MM.
                for (int i = 0; i < 4; ++i) block[c.at + i] = static_cast<std::uint8_t>(c.value >> (little ? 8 * i : 24 - 8 * i));
            }
            const Bytes damaged = block;
            kzhost::ExifLayout layout;
            const char* fault = kzhost::CheckExifBlock(block.data(), block.size(), layout);
            ASSERT_NE(fault, nullptr);
            EXPECT_EQ(std::string(fault), c.fault);
            // A refusal has to come before the first write, or the caller would be left with a
            // half-changed block; the comparison with the copy holds it to that.
            EXPECT_FALSE(kzhost::PrepareExifForResult(block, 6));
            EXPECT_EQ(block, damaged);
        }
    }
    // The byte-order letters differ in the first header, the second stores 42 low byte first
    // although MM means high byte first, and the third ends after 3 of the 8 bytes.
    for (const Bytes& header : {Bytes{'I', 'M', 42, 0, 8, 0, 0, 0}, Bytes{'M', 'M', 42, 0, 0, 0, 0, 8}, Bytes{'I', 'I', 42}}) {
        kzhost::ExifLayout layout;
        const char* fault = kzhost::CheckExifBlock(header.data(), header.size(), layout);
        ASSERT_NE(fault, nullptr);
        EXPECT_EQ(std::string(fault), "it has no TIFF header");
    }
}

}  // namespace
