// EXIF that agrees with the picture kzhost gives: a JPEG turned by its
// orientation says upright, its JFIF density, EXIF resolutions and pixel
// dimensions swapped together; no thumbnail goes on into a result; an
// invalid orientation stays as it was; a damaged block is left out with one
// warning, its orientation not applied. From JPEG and PNG, into JPEG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "metadata_bytes.h"
#include "exif_fixtures.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using exif_fixtures::Find;
using exif_fixtures::Photo;
using exif_fixtures::Tiff;
using fixtures::Bytes;
using kzhost::DensityUnit;
using kzhost::PictureDensity;

// A 16 x 8 JPEG at 300 x 72 dpi with `tiff` in an APP1 after its JFIF
// segment.
Bytes JpegWithExif(const Bytes& tiff) {
    Bytes jpeg = fixtures::LibjpegJpeg(fixtures::Asymmetric(16, 8, false, false), 90);
    EXPECT_EQ(std::memcmp(&jpeg[6], "JFIF", 5), 0);
    jpeg[13] = 1;
    jpeg[14] = 300 >> 8, jpeg[15] = 300 & 255;
    jpeg[16] = 0, jpeg[17] = 72;
    Bytes payload = {'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    const Bytes segment = test_bytes::Segment(0xE1, payload);
    jpeg.insert(jpeg.begin() + 20, segment.begin(), segment.end());
    return jpeg;
}

bool Contains(const Bytes& block, const Bytes& piece) {
    return std::search(block.begin(), block.end(), piece.begin(), piece.end()) != block.end();
}

const PictureDensity k300x72{11811, 2835, DensityUnit::PerMetre};
const PictureDensity k72x300{2835, 11811, DensityUnit::PerMetre};

TEST(JpegExif, EachOrientationTurnsThePictureAndItsExifTogether) {
    for (bool little : {true, false}) {
        for (int orientation : {1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 65535}) {
            SCOPED_TRACE(std::to_string(orientation) + (little ? " II" : " MM"));
            Tiff photo = Photo(little, orientation, orientation % 2 == 0, true);
            const kzhost::PictureFile read = fixtures::Decode(JpegWithExif(photo.Build()));
            EXPECT_TRUE(read.warnings.empty());
            const bool valid = orientation >= 1 && orientation <= 8, swapped = orientation >= 5 && valid;
            EXPECT_EQ(read.colour.width, swapped ? 8 : 16);
            EXPECT_EQ(read.metadata.density, swapped ? k72x300 : k300x72);
            const Bytes& exif = read.metadata.exif;
            EXPECT_EQ(Find(exif, false, 0x0112)->value, valid ? 1u : static_cast<std::uint32_t>(orientation));
            EXPECT_EQ(Find(exif, false, 0x011A)->value, swapped ? 72u : 300u);
            EXPECT_EQ(Find(exif, false, 0x011B)->value, swapped ? 300u : 72u);
            EXPECT_EQ(Find(exif, true, 0xA002)->value, swapped ? 480u : 640u);
            EXPECT_EQ(Find(exif, true, 0xA003)->value, swapped ? 640u : 480u);
            EXPECT_EQ(exif_fixtures::NextOfIfd0(exif), 0u);
            EXPECT_FALSE(Contains(exif, photo.thumbnail));
            // Into a JPEG result and read back: the same, not turned again.
            const kzhost::PictureFile back = fixtures::Decode(fixtures::Encode(read, kzhost::OutputFormat::Jpeg));
            EXPECT_TRUE(back.warnings.empty());
            EXPECT_EQ(back.colour.width, read.colour.width);
            EXPECT_EQ(back.metadata.exif, exif);
            EXPECT_EQ(back.metadata.density, read.metadata.density);
        }
    }
}

TEST(JpegExif, ADamagedBlockIsLeftOutWithOneWarningAndItsOrientationNotApplied) {
    struct Case {
        const char* what;
        std::size_t at;  // a 32-bit field of the block set to `value`
        std::uint32_t value;
        const char* fault;
    };
    const Case cases[] = {
        {"IFD0", 4, 0x10000, "its IFD0 lies outside it"},
        {"a resolution's value", 8 + 2 + 12 * 1 + 8, 0xFFFFFFFCu, "a value of its IFD0 lies outside it"},
        {"IFD1", 8 + 2 + 12 * 5, 0x7FFF0000u, "its thumbnail's IFD1 lies outside it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes block = Photo(false, 6, false, true).Build();
        for (int i = 0; i < 4; ++i) block[c.at + i] = static_cast<std::uint8_t>(c.value >> (24 - 8 * i));
        const kzhost::PictureFile read = fixtures::Decode(JpegWithExif(block));
        ASSERT_EQ(read.warnings.size(), 1u);
        EXPECT_EQ(read.warnings[0], std::string("the JPEG EXIF block (APP1) is damaged (") + c.fault + ") and is left out");
        EXPECT_TRUE(read.metadata.exif.empty());
        EXPECT_EQ(read.colour.width, 16);  // not turned
        EXPECT_EQ(read.metadata.density, k300x72);
    }
}

TEST(JpegExif, APngsExifLosesItsThumbnailAndKeepsItsOrientation) {
    Tiff photo = Photo(true, 6, false, true);
    const Bytes block = photo.Build();
    const auto png = [](const Bytes& exif) {
        return fixtures::MakePng(6, 4, 8, 2, 0, [](std::uint32_t x, std::uint32_t, int) { return x * 40; },
                                 fixtures::PngChunk("eXIf", exif));
    };
    const kzhost::PictureFile read = fixtures::Decode(png(block));
    EXPECT_TRUE(read.warnings.empty());
    EXPECT_EQ(read.colour.width, 6);  // a PNG is not turned
    // The block up to IFD1, IFD0's link to it cleared.
    Bytes expected(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(photo.ifd1At));
    for (std::size_t i = 0; i < 4; ++i) expected.at(8 + 2 + 12 * 5 + i) = 0;
    EXPECT_EQ(read.metadata.exif, expected);
    EXPECT_EQ(Find(read.metadata.exif, false, 0x0112)->value, 6u);
    EXPECT_EQ(exif_fixtures::NextOfIfd0(read.metadata.exif), 0u);

    Bytes damaged = block;
    damaged[4] = 0xF0;  // IFD0 past the end
    const kzhost::PictureFile bad = fixtures::Decode(png(damaged));
    ASSERT_EQ(bad.warnings.size(), 1u);
    EXPECT_EQ(bad.warnings[0], "the PNG chunk eXIf holds a damaged EXIF block (its IFD0 lies outside it) and is left out");
    EXPECT_TRUE(bad.metadata.exif.empty());
}

}  // namespace
