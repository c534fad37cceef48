// A batch's pictures decoded ahead of the one filtered: in order, each
// started before it is taken, never more ahead than asked, and the pixel
// memory of those in flight within the budget whatever their sizes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "host/session/read_ahead.h"

namespace kzhost {
namespace {

constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;

struct Log {
    std::vector<std::size_t> opened, started;
};

class FakePicture final : public AheadPicture {
public:
    FakePicture(std::size_t index, std::uint64_t bytes, Log& log) : index_(index), bytes_(bytes), log_(log) {}
    std::uint64_t PixelBytes() const override { return bytes_; }
    void StartDecode() override { log_.started.push_back(index_); }
    std::size_t index() const { return index_; }

private:
    std::size_t index_;
    std::uint64_t bytes_;
    Log& log_;
};

TEST(KzhostReadAhead, InOrderWithinTheBudgetAndTheMostAhead) {
    const struct {
        const char* name;
        std::vector<std::uint64_t> megabytes;
        std::size_t most;
        std::size_t mostAhead;  // the most pictures seen decoding ahead
    } cases[] = {
        {"small pictures: as many ahead as asked", std::vector<std::uint64_t>(12, 6), 4, 4},
        {"100 MB each: one ahead in 256 MB", std::vector<std::uint64_t>(5, 100), 4, 1},
        {"larger than the budget: one ahead in twice the largest", std::vector<std::uint64_t>(4, 300), 4, 1},
        {"a large one among small ones", {6, 6, 200, 6, 6, 6, 6, 6}, 3, 3},
        {"one picture", {6}, 4, 0},
        {"one ahead asked", std::vector<std::uint64_t>(6, 1), 1, 1},
    };
    for (const auto& c : cases) {
        Log log;
        std::vector<std::uint64_t> bytes;
        for (const std::uint64_t mb : c.megabytes) bytes.push_back(mb * kMegabyte);
        std::uint64_t largest = 0;
        ReadAhead ahead(
            bytes.size(),
            [&](std::size_t index) {
                log.opened.push_back(index);
                largest = std::max(largest, bytes[index]);
                return std::make_unique<FakePicture>(index, bytes[index], log);
            },
            c.most);
        std::size_t seenAhead = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const std::unique_ptr<AheadPicture> taken = ahead.Take(i);
            EXPECT_EQ(static_cast<FakePicture&>(*taken).index(), i) << c.name;
            ASSERT_GT(log.started.size(), i) << c.name;
            EXPECT_EQ(log.started[i], i) << c.name << ": started out of order";
            const std::size_t decodingAhead = log.started.size() - i - 1;
            EXPECT_LE(decodingAhead, c.most) << c.name;
            seenAhead = std::max(seenAhead, decodingAhead);
            EXPECT_LE(ahead.bytesInFlight(), std::max(kReadAheadBytes, 2 * largest)) << c.name << ", picture " << i;
        }
        EXPECT_EQ(seenAhead, c.mostAhead) << c.name;
        std::vector<std::size_t> all;
        for (std::size_t i = 0; i < bytes.size(); ++i) all.push_back(i);
        EXPECT_EQ(log.opened, all) << c.name;
        EXPECT_EQ(log.started, all) << c.name;
    }
}

// A picture whose turn ended before its input was needed (its output was
// refused) is let go, whether it was decoding ahead or not yet opened.
TEST(KzhostReadAhead, PicturesNeverTakenAreLetGo) {
    Log log;
    ReadAhead ahead(6, [&](std::size_t index) {
        log.opened.push_back(index);
        return std::make_unique<FakePicture>(index, kMegabyte, log);
    }, 2);
    EXPECT_EQ(static_cast<FakePicture&>(*ahead.Take(0)).index(), 0u);
    EXPECT_EQ(static_cast<FakePicture&>(*ahead.Take(2)).index(), 2u);  // 1 was decoding ahead
    EXPECT_EQ(static_cast<FakePicture&>(*ahead.Take(5)).index(), 5u);  // 3 and 4 too, or not opened
    EXPECT_EQ(ahead.bytesInFlight(), kMegabyte);
}

}  // namespace
}  // namespace kzhost
