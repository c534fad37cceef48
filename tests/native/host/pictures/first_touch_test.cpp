// A large picture's memory taken on several threads: every byte written
// (zero), whatever the threads and the parts' ends; nothing at all on one
// thread or below the size worth the threads, where the decode's own
// writes take the pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/pictures/first_touch.h"
#include "host/pictures/picture_codec.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

TEST(FirstTouch, EveryByteIsZeroedOnSeveralThreadsAndNoneOnOne) {
    struct Case {
        std::size_t size;
        int threads;
        bool touched;
    };
    const std::size_t least = kzhost::kLeastTouchedInParallel;
    const Case cases[] = {{least + 12345, 3, true}, {least, 8, true},       {least + 1, 7, true},
                          {least + 4095, 64, true}, {least - 1, 8, false}, {least * 2, 1, false},
                          {least * 2, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, " + std::to_string(c.threads) + " threads");
        std::vector<std::uint8_t> bytes(c.size, 0xAB);
        kzhost::TouchInParallel(bytes.data(), bytes.size(), c.threads);
        const std::uint8_t expected = c.touched ? 0 : 0xAB;
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), expected), static_cast<std::ptrdiff_t>(c.size));
    }
}

// A JPEG large enough for the threads decodes to the same pixels with
// them: its memory is taken before the first row is written.
TEST(FirstTouch, AJpegDecodedWithThemHasThePixelsOfOneDecodedWithout) {
    const fixtures::Bytes jpeg = fixtures::LibjpegJpeg(fixtures::Asymmetric(2001, 1499, false, false), 90, 2, 2);
    ASSERT_GT(2001u * 1499u * 3u, kzhost::kLeastTouchedInParallel);
    kzhost::PictureReaderPtr reader =
        kzhost::OpenPicture(kzhost::MemorySource(jpeg.data(), jpeg.size()), jpeg.size(), kzhost::DecodeLimits());
    reader->SetTouchThreads(4);
    EXPECT_EQ(reader->Decode({}).colour.pixels, fixtures::Decode(jpeg).colour.pixels);
}

}  // namespace
