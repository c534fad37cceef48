// Stray bytes after a scan's coded data, before the marker that follows:
// refused whatever their number, counted in full. libjpeg's decoder takes
// up to 8 bytes ahead into its bit buffer and counts only the ones past
// it, so that a few of them alone went by unseen.
#include <gtest/gtest.h>

#include <string>

#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::JpegScan;

// The offset of the marker that ends the coded data of the scan `scan`
// (0 for the first).
std::size_t EndOfScan(const Bytes& jpeg, int scan) {
    std::size_t at = 2;
    for (int seen = -1;;) {
        const bool sos = jpeg[at + 1] == 0xDA;
        at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
        if (!sos) continue;
        while (!(jpeg[at] == 0xFF && jpeg[at + 1] != 0 && (jpeg[at + 1] < 0xD0 || jpeg[at + 1] > 0xD7))) ++at;
        if (++seen == scan) return at;
    }
}

Bytes Inserted(const Bytes& jpeg, std::size_t at, const Bytes& bytes) {
    Bytes out = jpeg;
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
    return out;
}

std::string Hex(int marker) {
    static const char kDigits[] = "0123456789ABCDEF";
    return std::string("FF") + kDigits[marker >> 4] + kDigits[marker & 15];
}

TEST(JpegStrayBytes, EveryStrayByteBeforeAMarkerIsCountedAndRefused) {
    const kzhost::PictureFile source = fixtures::Asymmetric(48, 32, false, false);
    const std::vector<JpegScan> progressive = {{{0, 1, 2}, 0, 0, 0, 0}, {{0}, 1, 63, 0, 0}, {{1}, 1, 63, 0, 0},
                                               {{2}, 1, 63, 0, 0}};
    const Bytes sequential = fixtures::LibjpegJpeg(source, 90);
    const Bytes comment = {0xFF, 0xFE, 0, 4, 'h', 'i'};
    struct File {
        const char* what;
        Bytes jpeg;
        int scan;  // the scan whose data the stray bytes follow
    };
    const File files[] = {
        {"sequential, before the end", sequential, 0},
        {"sequential, before a comment", Inserted(sequential, sequential.size() - 2, comment), 0},
        {"progressive, before the end", fixtures::LibjpegJpeg(source, 90, 1, 1, progressive), 3},
        {"progressive, between scans", fixtures::LibjpegJpeg(source, 90, 1, 1, progressive), 0},
        {"subsampled, before the end", fixtures::LibjpegJpeg(source, 90, 2, 2), 0},
    };
    for (const File& f : files) {
        const std::size_t at = EndOfScan(f.jpeg, f.scan);
        const int marker = f.jpeg[at + 1];
        const kzhost::PictureFile sound = fixtures::Decode(f.jpeg);
        for (std::size_t count : {0, 1, 2, 5, 6, 7, 8, 100}) {
            SCOPED_TRACE(std::string(f.what) + ", " + std::to_string(count) + " stray bytes");
            const Bytes stray = Inserted(f.jpeg, at, Bytes(count, 0x5A));
            if (count == 0) {
                EXPECT_EQ(fixtures::Decode(stray).colour.pixels, sound.colour.pixels);
            } else {
                EXPECT_EQ(fixtures::DecodeFault(stray),
                          fixtures::Fault({kzhost::PictureFault::JpegStrayBytes,
                                           {{"bytes", std::to_string(count)}, {"marker", Hex(marker)}}}));
            }
        }
    }
}

TEST(JpegStrayBytes, FillBytesBeforeTheMarkerAreNoneOfThem) {
    const Bytes jpeg = fixtures::LibjpegJpeg(fixtures::Asymmetric(48, 32, false, false), 90);
    const Bytes filled = Inserted(jpeg, jpeg.size() - 2, Bytes(9, 0xFF));
    EXPECT_EQ(fixtures::DecodeError(filled), "");
}

}  // namespace
