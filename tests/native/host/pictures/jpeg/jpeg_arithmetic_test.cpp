// Arithmetic-coded JPEG (SOF9 sequential, SOF10 progressive) as kzhost
// reads it: the same pixels as the Huffman-coded file of the same
// coefficients, and every check the Huffman-coded files get: the data cut
// short, damaged, a component that no scan codes, too many scans.
#include <gtest/gtest.h>

#include "host/pictures/jpeg/jpeg_session.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::Fault;
using fixtures::JpegScan;

// In each entry the components are followed by the first and last coefficient, then the bit
// position already sent and the one sent now. A refinement must start where the scan before it
// stopped: the first component's AC goes 2, 1, 0, so a coefficient of 13 arrives as 3, then 6,
// then 13. First and refining scans of both DC and AC are covered.
const std::vector<JpegScan> kProgressive = {{{0, 1, 2}, 0, 0, 0, 1}, {{0}, 1, 5, 0, 2},  {{1}, 1, 63, 0, 1},
                                            {{2}, 1, 63, 0, 1},     {{0}, 6, 63, 0, 2}, {{0}, 1, 63, 2, 1},
                                            {{0, 1, 2}, 0, 0, 1, 0}, {{1}, 1, 63, 1, 0}, {{2}, 1, 63, 1, 0},
                                            {{0}, 1, 63, 1, 0}};
const std::vector<JpegScan> kOneScanPerComponent = {{{0}, 0, 63, 0, 0}, {{1}, 0, 63, 0, 0}, {{2}, 0, 63, 0, 0}};

// The frame marker: C9 or CA for arithmetic coding.
int FrameMarker(const Bytes& jpeg) {
    std::size_t at = 2;
    // Markers C0 to CF are frame headers except C4 (Huffman tables) and CC (arithmetic
    // conditioning), which may come before the frame and must be passed over.
    while (at + 4 < jpeg.size() && !(jpeg[at + 1] >= 0xC0 && jpeg[at + 1] <= 0xCF && jpeg[at + 1] != 0xC4 &&
                                     jpeg[at + 1] != 0xCC)) {
        // The stored length includes its own two bytes, so only the marker's two are added.
        at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    }
    return jpeg[at + 1];
}

// The arithmetic coder codes the same quantized coefficients as Huffman
// coding does: the pixels must be the same to the bit.
TEST(JpegArithmetic, DecodesToTheHuffmanCodedFilesPixels) {
    const kzhost::PictureFile colour = fixtures::Asymmetric(83, 61, false, false);
    const kzhost::PictureFile grey = fixtures::Asymmetric(83, 61, false, true);
    const struct {
        const char* name;
        const kzhost::PictureFile& picture;
        int h, v;
        std::vector<JpegScan> script;
        int frame;
    } cases[] = {
        {"sequential 4:4:4", colour, 1, 1, {}, 0xC9},
        {"sequential 4:2:0", colour, 2, 2, {}, 0xC9},
        {"sequential 4:2:2, a scan per component", colour, 2, 1, kOneScanPerComponent, 0xC9},
        {"sequential grey", grey, 1, 1, {}, 0xC9},
        {"progressive 4:2:0", colour, 2, 2, kProgressive, 0xCA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes huffman = fixtures::LibjpegJpeg(c.picture, 85, c.h, c.v, c.script);
        const Bytes arithmetic = fixtures::LibjpegJpeg(c.picture, 85, c.h, c.v, c.script, true);
        // Without this, an encoder that ignored the arithmetic flag would have the test compare
        // two Huffman-coded files and pass.
        ASSERT_EQ(FrameMarker(arithmetic), c.frame);
        EXPECT_EQ(fixtures::DecodeError(arithmetic), "");
        const kzhost::PictureFile a = fixtures::Decode(arithmetic), h = fixtures::Decode(huffman);
        EXPECT_EQ(a.colour.width, 83);
        EXPECT_EQ(a.grey, c.picture.grey);
        EXPECT_EQ(a.colour.pixels, h.colour.pixels);
    }
}

TEST(JpegArithmetic, DataCutShortOrDamagedIsRefused) {
    const kzhost::PictureFile source = fixtures::Asymmetric(200, 150, false, false);
    const Bytes baseline = fixtures::LibjpegJpeg(source, 90, 2, 2, {}, true);
    const Bytes progressive = fixtures::LibjpegJpeg(source, 90, 2, 2, kProgressive, true);
    for (const Bytes& jpeg : {baseline, progressive}) {
        SCOPED_TRACE(FrameMarker(jpeg) == 0xC9 ? "sequential" : "progressive");
        for (const double fraction : {0.1, 0.5, 0.99}) {
            // The cut takes the end marker away too, and falls wherever the fraction lands. That
            // may be in coded data or inside a marker segment, hence the two faults accepted
            // below.
            const Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * fraction));
            const std::optional<Fault> fault = fixtures::DecodeFault(cut);
            ASSERT_TRUE(fault.has_value()) << fraction;
            EXPECT_TRUE(fault->kind == kzhost::PictureFault::JpegEndsEarly ||
                        fault->kind == kzhost::PictureFault::JpegEndsInSegment)
                << fixtures::DecodeError(cut);
        }
        Bytes damaged = jpeg;
        std::size_t scan = 2;
        while (damaged[scan + 1] != 0xDA) scan += 2 + (static_cast<std::size_t>(damaged[scan + 2]) << 8 | damaged[scan + 3]);
        // The coded data starts after the scan header, whose length is read like any other
        // segment's.
        const std::size_t data = scan + 2 + (static_cast<std::size_t>(damaged[scan + 2]) << 8 | damaged[scan + 3]);
        // Thirty pairs of FF 00 are written, from the fifth data byte on. FF 00 stands for a data
        // byte of FF, so the pairs change coded values without posing as markers that would end
        // the scan.
        for (std::size_t i = data + 4; i < data + 64; i += 2) {
            damaged[i] = 0xFF;
            damaged[i + 1] = 0x00;
        }
        // Decoded as other values, the damage leaves the coder short of
        // the scan's end or past it: told by the bytes left over, or by a
        // value no encoder makes.
        const std::optional<Fault> fault = fixtures::DecodeFault(damaged);
        ASSERT_TRUE(fault.has_value());
        EXPECT_TRUE(fault->kind == kzhost::PictureFault::JpegStrayBytes ||
                    fault->kind == kzhost::PictureFault::JpegBadArithmeticCode)
            << fixtures::DecodeError(damaged);
    }
}

TEST(JpegArithmetic, AComponentThatNoScanCodesIsRefused) {
    const kzhost::PictureFile source = fixtures::Asymmetric(48, 32, false, false);
    // With this script the first component has only its DC coded once the file is cut to one scan.
    // With the other it is complete. Both must be refused for the second component.
    const std::vector<JpegScan> dcFirst = {{{0}, 0, 0, 0, 0}, {{1}, 0, 0, 0, 0}, {{2}, 0, 0, 0, 0},
                                           {{0}, 1, 63, 0, 0}, {{1}, 1, 63, 0, 0}, {{2}, 1, 63, 0, 0}};
    for (const auto& script : {kOneScanPerComponent, dcFirst}) {
        const Bytes whole = fixtures::LibjpegJpeg(source, 90, 1, 1, script, true);
        // The uncut file has to decode, so that the refusal below can only come from the scans
        // removed.
        EXPECT_EQ(fixtures::DecodeError(whole), "");
        // KeepScans closes the shortened file with an end marker, so it does not count as cut
        // short. Components are numbered from 1 in the fault: "2" is the first one left without a
        // scan.
        EXPECT_EQ(fixtures::DecodeFault(fixtures::KeepScans(whole, 1)),
                  Fault({kzhost::PictureFault::JpegComponentUncoded, {{"component", "2"}, {"components", "3"}}}));
    }
}

TEST(JpegArithmetic, MoreScansThanAnyEncoderMakesAreRefused) {
    const kzhost::PictureFile source = fixtures::Asymmetric(16, 16, false, false);
    // OneBandScans can supply 1 + 10 + 3 * 63 * 11 = 2090 scans, so both counts here are cut from
    // real ones. Its first scan codes the DC of all three components, which keeps the
    // uncoded-component check from answering instead.
    const Bytes atTheLimit =
        fixtures::LibjpegJpeg(source, 90, 1, 1, fixtures::OneBandScans(kzhost::kMaxJpegScans), true);
    const Bytes aboveIt =
        fixtures::LibjpegJpeg(source, 90, 1, 1, fixtures::OneBandScans(kzhost::kMaxJpegScans + 1), true);
    // The limit itself is allowed and one more is not. The literal "500" below also ties the test
    // to the constant's present value.
    EXPECT_EQ(fixtures::DecodeError(atTheLimit), "");
    EXPECT_EQ(fixtures::DecodeFault(aboveIt), Fault({kzhost::PictureFault::JpegTooManyScans, {{"most", "500"}}}));
}

}  // namespace
