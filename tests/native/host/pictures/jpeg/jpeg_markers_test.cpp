// What a JPEG's markers tell before any scan is decoded: how many scans
// there are (so that a file of too many, or of too much work for its size,
// is refused before the picture's memory is taken), the EXIF orientation
// wherever it comes before the first scan, and the frame header after any
// length of segments before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "host/pictures/jpeg/jpeg_session.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

// Comment segments (FFFE) of `bytes` in all, each of at most 65537.
Bytes Comments(std::size_t bytes) {
    Bytes out;
    while (bytes > 0) {
        const std::size_t segment = std::min<std::size_t>(bytes, 65537);
        out.insert(out.end(), {0xFF, 0xFE, static_cast<std::uint8_t>((segment - 2) >> 8),
                               static_cast<std::uint8_t>(segment - 2)});
        out.resize(out.size() + segment - 4, 'c');
        bytes -= segment;
    }
    return out;
}

// The offset of the first marker `marker` (FF xx) of the JPEG.
std::size_t FindMarker(const Bytes& jpeg, std::uint8_t marker) {
    for (std::size_t at = 2; at + 1 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == marker) return at;
    }
    return jpeg.size();
}

// `segments` put into the JPEG at `at`.
Bytes Inserted(const Bytes& jpeg, std::size_t at, const Bytes& segments) {
    Bytes out = jpeg;
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), segments.begin(), segments.end());
    return out;
}

TEST(JpegMarkers, TooManyScansAreRefusedBeforeAnyIsDecoded) {
    const Bytes aboveIt = fixtures::LibjpegJpeg(fixtures::Asymmetric(16, 16, false, false), 90, 1, 1,
                                                fixtures::OneBandScans(kzhost::kMaxJpegScans + 1));
    const kzhost::PictureReaderPtr reader =
        kzhost::OpenPicture(kzhost::MemorySource(aboveIt.data(), aboveIt.size()), aboveIt.size(), {});
    bool started = false;  // the decode tells its start once the picture's memory is taken
    try {
        reader->Decode([&](double) { started = true; });
        ADD_FAILURE() << "decoded";
    } catch (const kzhost::PictureError& error) {
        EXPECT_EQ(fixtures::FaultOf(error), fixtures::Fault({kzhost::PictureFault::JpegTooManyScans, {{"most", "500"}}}));
    }
    EXPECT_FALSE(started);
}

// A small progressive file whose frame header is made to claim a large
// size: refused by the scans it has times the pixels it claims, before the
// data (far too short for that size) is looked at.
TEST(JpegMarkers, ScansTimesPixelsAboveTheLimitAreRefused) {
    struct Case {
        int scans;
        std::uint16_t width, height;
        const char* work;  // the scans' pixels, where the case gives them
    };
    const Case cases[] = {
        {500, 8000, 4001, "16004 megapixels"},
        {100, 16001, 10000, nullptr},
        {23, 32000, 21740, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scans);
        const Bytes small = fixtures::LibjpegJpeg(fixtures::Asymmetric(16, 16, false, false), 90, 1, 1,
                                                  fixtures::OneBandScans(c.scans));
        const std::size_t frame = FindMarker(small, 0xC2);
        ASSERT_LT(frame, small.size());
        // Enough bytes that the claimed size is not far too short for them.
        const std::uint64_t blocks = 3ull * ((c.width + 7) / 8) * ((c.height + 7) / 8);
        Bytes claiming = Inserted(small, 2, Comments(static_cast<std::size_t>(blocks / 8 + 1000)));
        const std::size_t at = frame + claiming.size() - small.size();
        claiming[at + 5] = static_cast<std::uint8_t>(c.height >> 8);
        claiming[at + 6] = static_cast<std::uint8_t>(c.height);
        claiming[at + 7] = static_cast<std::uint8_t>(c.width >> 8);
        claiming[at + 8] = static_cast<std::uint8_t>(c.width);
        const std::optional<fixtures::Fault> fault = fixtures::DecodeFault(claiming);
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->kind, kzhost::PictureFault::JpegScanPixelsTooMany);
        EXPECT_EQ(fault->fields.at("scans"), std::to_string(c.scans));
        EXPECT_EQ(fault->fields.at("most"), "16000 megapixels");
        if (c.work != nullptr) {
            EXPECT_EQ(fault->fields.at("pixels"), "32.0 megapixels");
            EXPECT_EQ(fault->fields.at("work"), c.work);
        }
    }
}

// An orientation of 6 turns the 24 x 16 picture to 16 x 24, wherever the
// EXIF segment comes before the first scan.
TEST(JpegMarkers, TheExifOrientationIsTakenFromAnySegmentBeforeTheFirstScan) {
    const Bytes tiff = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0};
    Bytes exif = {0xFF, 0xE1, 0, static_cast<std::uint8_t>(2 + 6 + tiff.size()), 'E', 'x', 'i', 'f', 0, 0};
    exif.insert(exif.end(), tiff.begin(), tiff.end());
    const Bytes jpeg = fixtures::LibjpegJpeg(fixtures::Asymmetric(24, 16, false, false), 95);
    const kzhost::PictureFile first = fixtures::Decode(Inserted(jpeg, 2, exif));
    ASSERT_EQ(first.colour.width, 16);
    // Before the frame header (FFC0), after it (before the Huffman tables
    // that libjpeg writes after it), just before the scan (FFDA).
    for (const std::uint8_t marker : {std::uint8_t{0xC0}, std::uint8_t{0xC4}, std::uint8_t{0xDA}}) {
        SCOPED_TRACE(static_cast<int>(marker));
        const kzhost::PictureFile later = fixtures::Decode(Inserted(jpeg, FindMarker(jpeg, marker), exif));
        EXPECT_EQ(later.colour.width, 16);
        EXPECT_EQ(later.colour.pixels, first.colour.pixels);
    }
}

// The file of `jpeg` with `comments` bytes of comment segments after its
// start marker, made as it is read, never held.
kzhost::ByteSource CommentedJpeg(const Bytes& jpeg, std::uint64_t comments) {
    return [&jpeg, comments](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        for (std::size_t i = 0; i < count;) {
            const std::uint64_t at = offset + i;
            if (at < 2 || at >= 2 + comments) {
                const std::uint64_t from = at < 2 ? at : at - comments;
                const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count - i, at < 2 ? 2 - at : jpeg.size() - from));
                std::memcpy(out + i, jpeg.data() + from, n);
                i += n;
                continue;
            }
            const std::uint64_t inSegment = (at - 2) % 65537;
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count - i, 65537 - inSegment));
            std::memset(out + i, 'c', n);
            static const std::uint8_t kHead[4] = {0xFF, 0xFE, 0xFF, 0xFF};
            for (std::uint64_t k = inSegment; k < 4 && k - inSegment < n; ++k) out[i + (k - inSegment)] = kHead[k];
            i += n;
        }
    };
}

// The segments before the frame header are passed over in pieces, however
// long: a file above 2 GB of comments before a sound frame is read, and one
// above the pixel limit refused by its frame.
TEST(JpegMarkers, TheFrameHeaderIsFoundAfterAnyLengthOfSegments) {
    const Bytes jpeg = fixtures::LibjpegJpeg(fixtures::Asymmetric(24, 16, false, false), 95);
    const kzhost::PictureFile plain = fixtures::Decode(jpeg);
    constexpr std::uint64_t kComments = 32769ull * 65537;  // 2.0 GiB and a little
    const std::uint64_t size = jpeg.size() + kComments;
    std::size_t largest = 0;
    const kzhost::ByteSource commented = CommentedJpeg(jpeg, kComments);
    const kzhost::ByteSource recorded = [&](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        largest = std::max(largest, count);
        commented(offset, out, count);
    };
    EXPECT_EQ(kzhost::OpenPicture(recorded, size, {})->Decode({}).colour.pixels, plain.colour.pixels);
    EXPECT_LE(largest, std::size_t{1} << 20);

    kzhost::DecodeLimits limits;
    limits.maxPixels = 383;
    try {
        kzhost::OpenPicture(recorded, size, limits);
        ADD_FAILURE() << "opened";
    } catch (const kzhost::PictureTooLarge& error) {
        EXPECT_EQ(error.kind(), kzhost::PictureFault::AboveMaxPixels);
        EXPECT_EQ(fixtures::FaultOf(error).fields.at("size"), "24 \xC3\x97 16 pixels (384 pixels)") << error.what();
    }
}

}  // namespace
