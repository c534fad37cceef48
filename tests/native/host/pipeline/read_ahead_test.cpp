// A batch's pictures decoded ahead of the one filtered: in order, each
// started before it is taken, never more ahead than asked, all that the
// pictures in flight hold (a turned picture's second copy, the metadata's
// copies) within the budget whatever their sizes, and a picture whose file
// changed since it was read ahead read again in its turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/pipeline/read_ahead.h"

namespace kzhost {
namespace {

constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;

struct Log {
    std::vector<std::size_t> opened, started, asked;  // asked: FileChanged
    std::vector<std::size_t> alive;                   // pictures not yet let go
    std::uint64_t held = 0;                           // by those started and not let go
};

class FakePicture final : public AheadPicture {
public:
    FakePicture(std::size_t index, AheadBytes bytes, Log& log, bool changed = false)
        : index_(index), bytes_(bytes), log_(log), changed_(changed) {
        log_.alive.push_back(index);
    }
    ~FakePicture() override {
        log_.alive.erase(std::find(log_.alive.begin(), log_.alive.end(), index_));
        if (started_) log_.held -= bytes_.held;
    }
    std::uint64_t PictureBytes() const override { return bytes_.picture; }
    std::uint64_t HeldBytes() const override { return bytes_.held; }
    void StartDecode(const std::shared_ptr<ThreadPool>&) override {
        if (started_) return;
        started_ = true;
        log_.started.push_back(index_);
        log_.held += bytes_.held;
    }
    bool FileChanged() const override {
        log_.asked.push_back(index_);
        return changed_;
    }
    std::size_t index() const { return index_; }

private:
    std::size_t index_;
    AheadBytes bytes_;
    Log& log_;
    bool changed_;
    bool started_ = false;
};

TEST(KzhostReadAhead, WhatAPictureHolds) {
    const struct {
        std::uint64_t pixels, metadata;
        bool turned;
        AheadBytes bytes;
    } cases[] = {
        {300, 0, false, {300, 300}},
        {300, 0, true, {300, 600}},  // both pictures while it is turned
        {300, 20, false, {340, 340}},  // the picture's metadata and the copy told with its rows
        {300, 20, true, {340, 640}},
        {0, 0, false, {0, 0}},  // a file that failed to open
    };
    for (const auto& c : cases) {
        const AheadBytes bytes = AheadBytesFor(c.pixels, c.metadata, c.turned);
        EXPECT_EQ(bytes.picture, c.bytes.picture) << c.pixels << " " << c.metadata << " " << c.turned;
        EXPECT_EQ(bytes.held, c.bytes.held) << c.pixels << " " << c.metadata << " " << c.turned;
    }
}

TEST(KzhostReadAhead, InOrderWithinTheBudgetAndTheMostAhead) {
    struct Shape {
        std::uint64_t pixels;
        std::uint64_t metadata = 0;
        bool turned = false;
    };
    auto same = [](std::size_t count, Shape shape) { return std::vector<Shape>(count, shape); };
    constexpr std::uint64_t kBig = std::uint64_t{8000} * 8000 * 3;  // 8000 x 8000 RGB: 183 MB
    const struct {
        const char* name;
        std::vector<Shape> pictures;
        std::size_t most;
        std::size_t mostAhead;  // the most pictures seen decoding ahead
    } cases[] = {
        {"small pictures: as many ahead as asked", same(12, {6 * kMegabyte}), 4, 4},
        {"100 MB each: one ahead in 256 MB", same(5, {100 * kMegabyte}), 4, 1},
        {"larger than the budget: one ahead in twice the largest", same(4, {300 * kMegabyte}), 4, 1},
        {"a large one among small ones",
         {{6 * kMegabyte}, {6 * kMegabyte}, {200 * kMegabyte}, {6 * kMegabyte}, {6 * kMegabyte}, {6 * kMegabyte},
          {6 * kMegabyte}, {6 * kMegabyte}},
         3, 3},
        {"one picture", {{6 * kMegabyte}}, 4, 0},
        {"one ahead asked", same(6, {kMegabyte}), 1, 1},
        {"8000 x 8000 upright with the most metadata: one ahead", same(4, {kBig, 20 * kMegabyte}), 4, 1},
        {"8000 x 8000 turned: none ahead, the second pictures counted", same(4, {kBig, 64 * 1024, true}), 4, 0},
        {"80 MB turned: none ahead in 256 MB, where two would go upright", same(4, {80 * kMegabyte, 0, true}), 4, 0},
        {"60 MB turned: one ahead in 256 MB, where three would go upright", same(6, {60 * kMegabyte, 0, true}), 4, 1},
        {"small turned ones: as many ahead as asked", same(8, {kMegabyte, 0, true}), 3, 3},
    };
    for (const auto& c : cases) {
        Log log;
        std::uint64_t largest = 0;
        ReadAhead ahead(
            c.pictures.size(),
            [&](std::size_t index) {
                log.opened.push_back(index);
                const Shape& shape = c.pictures[index];
                const AheadBytes bytes = AheadBytesFor(shape.pixels, shape.metadata, shape.turned);
                largest = std::max(largest, bytes.picture);
                return std::make_unique<FakePicture>(index, bytes, log);
            },
            c.most);
        std::size_t seenAhead = 0;
        for (std::size_t i = 0; i < c.pictures.size(); ++i) {
            const std::unique_ptr<AheadPicture> taken = ahead.Take(i);
            EXPECT_EQ(static_cast<FakePicture&>(*taken).index(), i) << c.name;
            ASSERT_GT(log.started.size(), i) << c.name;
            EXPECT_EQ(log.started[i], i) << c.name << ": started out of order";
            const std::size_t decodingAhead = log.started.size() - i - 1;
            EXPECT_LE(decodingAhead, c.most) << c.name;
            seenAhead = std::max(seenAhead, decodingAhead);
            // What is held, counted by the pictures themselves.
            EXPECT_EQ(ahead.bytesInFlight(), log.held) << c.name << ", picture " << i;
            EXPECT_LE(log.held, std::max(kReadAheadBytes, 2 * largest)) << c.name << ", picture " << i;
        }
        EXPECT_EQ(seenAhead, c.mostAhead) << c.name;
        std::vector<std::size_t> all;
        for (std::size_t i = 0; i < c.pictures.size(); ++i) all.push_back(i);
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
        return std::make_unique<FakePicture>(index, AheadBytes{kMegabyte, kMegabyte}, log);
    }, 2);
    EXPECT_EQ(static_cast<FakePicture&>(*ahead.Take(0)).index(), 0u);
    EXPECT_EQ(static_cast<FakePicture&>(*ahead.Take(2)).index(), 2u);  // 1 was decoding ahead
    EXPECT_EQ(static_cast<FakePicture&>(*ahead.Take(5)).index(), 5u);  // 3 and 4 too, or not opened
    EXPECT_EQ(ahead.bytesInFlight(), kMegabyte);
}

// In its turn, a picture read ahead is held to its file: one that changed
// since (or could not be opened) is let go and opened again from the start,
// whether it was decoding or waiting for room. One opened in its turn is
// not asked.
TEST(KzhostReadAhead, APictureWhoseFileChangedIsReadAgainInItsTurn) {
    const struct {
        const char* name;
        std::uint64_t megabytes;
        bool turned;  // 200 MB turned: one at a time, the next waiting for room
        std::vector<std::size_t> changed;
        std::vector<std::size_t> opened, asked;
    } cases[] = {
        {"decoding ahead", 1, false, {2}, {0, 1, 2, 3, 2, 4}, {1, 2, 3, 4}},
        {"all of them", 1, false, {1, 2, 3, 4}, {0, 1, 2, 1, 3, 2, 4, 3, 4}, {1, 2, 3, 4}},
        {"none", 1, false, {}, {0, 1, 2, 3, 4}, {1, 2, 3, 4}},
        {"waiting for room", 200, true, {1, 3}, {0, 1, 1, 2, 3, 3, 4}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        Log log;
        std::vector<bool> seen(5, false);  // opened once: its second opening is of the changed file
        ReadAhead ahead(5, [&](std::size_t index) {
            log.opened.push_back(index);
            EXPECT_EQ(std::count(log.alive.begin(), log.alive.end(), index), 0) << c.name << ": the old one held";
            const bool changed = !seen[index] && std::count(c.changed.begin(), c.changed.end(), index) > 0;
            seen[index] = true;
            return std::make_unique<FakePicture>(index, AheadBytesFor(c.megabytes * kMegabyte, 0, c.turned), log, changed);
        }, 2);
        for (std::size_t i = 0; i < 5; ++i) {
            const std::unique_ptr<AheadPicture> taken = ahead.Take(i);
            EXPECT_EQ(static_cast<FakePicture&>(*taken).index(), i) << c.name;
            EXPECT_FALSE(taken->FileChanged()) << c.name << ": the changed one given, picture " << i;
            log.asked.pop_back();
            EXPECT_EQ(ahead.bytesInFlight(), log.held) << c.name << ", picture " << i;
        }
        EXPECT_EQ(log.opened, c.opened) << c.name;
        EXPECT_EQ(log.asked, c.asked) << c.name;
    }
}

// The plug-in's thread, the pictures decoding ahead and the encoders run
// no more threads at once than there are processors, once there are
// enough for one of each; the encoders never fewer than one.
TEST(KzhostReadAhead, TheBatchsThreadsFitTheProcessors) {
    struct Case {
        int processors;
        int encoders;  // in a batch
    };
    const Case cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {8, 3}, {15, 7}, {16, 7}, {64, 31}};
    for (const Case& c : cases) {
        const std::size_t ahead = PicturesAheadFor(c.processors);
        EXPECT_EQ(EncoderProcessorsBeside(c.processors, ahead), c.encoders) << c.processors << " processors";
        if (c.processors >= 3) {
            EXPECT_LE(1 + static_cast<int>(ahead) + c.encoders, c.processors) << c.processors << " processors";
        }
        // One picture alone: all but the plug-in's own thread.
        EXPECT_EQ(EncoderProcessorsBeside(c.processors, 0), std::max(1, c.processors - 1));
    }
}

}  // namespace
}  // namespace kzhost
