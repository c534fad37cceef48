// JPEG as kzhost reads it: every file that libjpeg has to patch up is
// refused (a component that no scan codes, a scan cut short, data damaged
// or missing), more scans than any encoder makes are refused before their
// work, and what libjpeg decodes in full is kept.
#include <gtest/gtest.h>

#include <stdexcept>

#include "host/pictures/jpeg/jpeg_session.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::Fault;
using fixtures::JpegScan;

// Vertical bands of full colour: what shows through where a decoder leaves
// memory as it was.
kzhost::PictureFile Stripes(int width, int height) {
    kzhost::PictureFile p;
    p.colour = kzhost::Picture::Blank(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) p.colour.row(y)[x * 3 + c] = (x / 8 + c) % 3 == 0 ? 255 : 0;
        }
    }
    return p;
}

const std::vector<JpegScan> kOneScanPerComponent = {{{0}, 0, 63, 0, 0}, {{1}, 0, 63, 0, 0}, {{2}, 0, 63, 0, 0}};
const std::vector<JpegScan> kProgressiveDcFirst = {{{0}, 0, 0, 0, 0}, {{1}, 0, 0, 0, 0}, {{2}, 0, 0, 0, 0},
                                                   {{0}, 1, 63, 0, 0}, {{1}, 1, 63, 0, 0}, {{2}, 1, 63, 0, 0}};

TEST(JpegRead, AComponentThatNoScanCodesIsRefusedEvenAfterAnotherPicture) {
    const kzhost::PictureFile source = fixtures::Asymmetric(48, 32, false, false);
    for (const auto& script : {kOneScanPerComponent, kProgressiveDcFirst}) {
        const Bytes whole = fixtures::LibjpegJpeg(source, 90, 1, 1, script);
        EXPECT_EQ(fixtures::Decode(whole).colour.height, 32);
        const Bytes firstOnly = fixtures::KeepScans(whole, 1);
        const Bytes firstTwo = fixtures::KeepScans(whole, 2);
        // The stripes first, as in a batch: their memory is free for the next.
        EXPECT_EQ(fixtures::DecodeError(fixtures::LibjpegJpeg(Stripes(48, 32), 90)), "");
        EXPECT_EQ(fixtures::DecodeFault(firstOnly),
                  Fault({kzhost::PictureFault::JpegComponentUncoded, {{"component", "2"}, {"components", "3"}}}));
        EXPECT_EQ(fixtures::DecodeFault(firstTwo),
                  Fault({kzhost::PictureFault::JpegComponentUncoded, {{"component", "3"}, {"components", "3"}}}));
    }
}

TEST(JpegRead, AScanCutShortIsRefused) {
    const kzhost::PictureFile source = fixtures::Asymmetric(200, 150, false, false);
    const Bytes baseline = fixtures::LibjpegJpeg(source, 90, 2, 2);
    const Bytes progressive = fixtures::LibjpegJpeg(source, 90, 2, 2, kProgressiveDcFirst);
    for (const double fraction : {0.1, 0.5, 0.99}) {
        SCOPED_TRACE(fraction);
        EXPECT_EQ(fixtures::DecodeFault(fixtures::CutFirstScan(baseline, fraction)),
                  Fault({kzhost::PictureFault::JpegScanEndsEarly, {}}));
        EXPECT_EQ(fixtures::DecodeFault(fixtures::CutFirstScan(progressive, fraction)),
                  Fault({kzhost::PictureFault::JpegScanEndsEarly, {}}));
    }
}

TEST(JpegRead, MoreScansThanAnyEncoderMakesAreRefused) {
    const kzhost::PictureFile source = fixtures::Asymmetric(16, 16, false, false);
    const Bytes atTheLimit = fixtures::LibjpegJpeg(source, 90, 1, 1, fixtures::OneBandScans(kzhost::kMaxJpegScans));
    const Bytes aboveIt = fixtures::LibjpegJpeg(source, 90, 1, 1, fixtures::OneBandScans(kzhost::kMaxJpegScans + 1));
    EXPECT_EQ(fixtures::DecodeError(atTheLimit), "");
    EXPECT_EQ(fixtures::DecodeFault(aboveIt), Fault({kzhost::PictureFault::JpegTooManyScans, {{"most", "500"}}}));
}

// libjpeg goes on after each of these with made-up data and a warning.
TEST(JpegRead, DamageThatLibjpegWarnsAboutIsRefused) {
    const Bytes jpeg = fixtures::LibjpegJpeg(fixtures::Asymmetric(64, 48, false, false), 90, 2, 2);
    std::size_t scan = 2;
    while (jpeg[scan + 1] != 0xDA) scan += 2 + (static_cast<std::size_t>(jpeg[scan + 2]) << 8 | jpeg[scan + 3]);
    const std::size_t data = scan + 2 + (static_cast<std::size_t>(jpeg[scan + 2]) << 8 | jpeg[scan + 3]);

    Bytes stray = jpeg;  // bytes between JFIF's segment and the next
    stray.insert(stray.begin() + 4 + (jpeg[4] << 8 | jpeg[5]), {0x12, 0x34, 0x56});
    Bytes badCode = jpeg;  // a run of ones is no code in any Huffman table
    for (std::size_t i = data + 4; i < data + 12; i += 2) {
        badCode[i] = 0xFF;
        badCode[i + 1] = 0x00;
    }
    const struct {
        const char* name;
        Bytes file;
        Fault fault;
    } cases[] = {
        {"stray bytes", stray, {kzhost::PictureFault::JpegStrayBytes, {{"bytes", "3"}, {"marker", "FFDB"}}}},
        {"a bad Huffman code", badCode, {kzhost::PictureFault::JpegBadHuffmanCode, {}}},
    };
    for (const auto& c : cases) EXPECT_EQ(fixtures::DecodeFault(c.file), c.fault) << c.name;
}

// A file that leaves its Huffman tables out (as Motion-JPEG frames do) is
// read with the standard tables, as libjpeg and its peers read it.
TEST(JpegRead, MissingHuffmanTablesAreTheStandardOnes) {
    const Bytes jpeg = fixtures::LibjpegJpeg(fixtures::Asymmetric(64, 48, false, false), 90, 2, 2);
    Bytes bare(jpeg.begin(), jpeg.begin() + 2);
    std::size_t at = 2;
    while (jpeg[at + 1] != 0xDA) {
        const std::size_t end = at + 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
        if (jpeg[at + 1] != 0xC4) bare.insert(bare.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
        at = end;
    }
    bare.insert(bare.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
    ASSERT_LT(bare.size(), jpeg.size());
    EXPECT_EQ(fixtures::Decode(bare).colour.pixels, fixtures::Decode(jpeg).colour.pixels);
}

// The file's reads fail part way (a disk gone): libjpeg is left through its
// own frames, and the caller gets the source's own error, not a picture
// error that would blame the file.
TEST(JpegRead, AFailingReadComesOutAsTheSourcesOwnError) {
    const Bytes jpeg = fixtures::LibjpegJpeg(fixtures::Asymmetric(640, 600, false, false), 100);
    ASSERT_GT(jpeg.size(), std::size_t{1} << 20);  // more than the first piece, which holds the header
    const kzhost::ByteSource memory = kzhost::MemorySource(jpeg.data(), jpeg.size());
    int reads = 0;
    const kzhost::ByteSource failing = [&](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        if (++reads > 1) throw std::runtime_error("the disk is gone");
        memory(offset, out, count);
    };
    const kzhost::PictureReaderPtr reader = kzhost::OpenPicture(failing, jpeg.size(), {});
    try {
        reader->Decode({});
        ADD_FAILURE() << "decoded without its second piece";
    } catch (const kzhost::PictureError& error) {
        ADD_FAILURE() << "a picture error: " << error.what();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the disk is gone");
    }
}

}  // namespace
