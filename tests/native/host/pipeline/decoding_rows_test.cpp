// The plug-in's rows served while the picture is still decoding: a read
// waits for its row (in order or not), a write for its row and the one
// below, and a decode that fails midway gives zeros for the rows it never
// made and its error at the end. The decoder here is a thread of the
// test's that makes each row only when the test lets it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/pictures/result_shape.h"
#include "host/pictures/result_stream.h"
#include "host/pipeline/decoding_picture.h"
#include "host/pipeline/row_server.h"

namespace kzhost {
namespace {

constexpr std::int32_t kWidth = 5;
constexpr std::int32_t kHeight = 8;
constexpr std::uint8_t kUnmade = 0xEE;  // what a row holds before the decoder makes it

std::uint8_t Value(std::int32_t row) { return static_cast<std::uint8_t>(10 + row); }

// A decoder that makes row after row as the test allows them, and throws
// instead of making row `failAt` (-1: never).
class HeldDecoder {
public:
    explicit HeldDecoder(std::int32_t failAt = -1) : failAt_(failAt) {}

    void Allow(std::int32_t rows) {
        const std::lock_guard<std::mutex> lock(mutex_);
        allowed_ = std::max(allowed_, rows);
        changed_.notify_all();
    }
    DecodingPicture::DecodeFn Function() {
        return [this](PictureFile& picture, const RowsReadyFn& rowsReady) {
            picture.colour.width = kWidth;
            picture.colour.height = kHeight;
            picture.colour.pixels.assign(static_cast<std::size_t>(kWidth) * kHeight * 3, kUnmade);
            rowsReady(picture, 0);
            for (std::int32_t y = 0; y < kHeight; ++y) {
                {
                    std::unique_lock<std::mutex> lock(mutex_);
                    changed_.wait(lock, [&] { return y < allowed_; });
                }
                if (y == failAt_) throw std::runtime_error("the picture data is damaged");
                std::fill(picture.colour.row(y), picture.colour.row(y) + kWidth * 3, Value(y));
                rowsReady(picture, y + 1);
            }
        };
    }

private:
    std::int32_t failAt_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::int32_t allowed_ = 0;
};

// The plug-in's side: a row server on the decoding picture, its result kept
// by a stream in memory.
struct PluginSide {
    explicit PluginSide(DecodingPicture& decoding) : decoding(decoding), shape(decoding.WaitForStart().value()) {
        ResultShape result;
        result.width = shape.width;
        result.height = shape.height;
        stream = std::make_unique<ResultStream>(result, MemorySink(file), nullptr, ResultStreamOptions{});
        server = std::make_unique<RowServer>(SourceRows{shape.width, shape.height, shape.pixels, &decoding}, *stream);
        active = std::make_unique<RowServer::ActiveRun>(*server);
    }
    std::vector<std::uint8_t> Read(std::int32_t row) {
        std::vector<std::uint8_t> pixels(kWidth * 3, 0x55);
        EXPECT_EQ((*server->readerCell())(row, 0, kWidth - 1, pixels.data(), 0), 1) << "row " << row;
        return pixels;
    }

    DecodingPicture& decoding;
    DecodingShape shape;
    std::vector<std::uint8_t> file;
    std::unique_ptr<ResultStream> stream;
    std::unique_ptr<RowServer> server;
    std::unique_ptr<RowServer::ActiveRun> active;
};

std::vector<std::uint8_t> RowOf(std::uint8_t value) { return std::vector<std::uint8_t>(kWidth * 3, value); }

TEST(KzhostDecodingRows, AReadWaitsForItsRow) {
    for (const std::int32_t row : {0, 3, kHeight - 1}) {
        // Read on a thread of its own while the decoder is held just short
        // of the row: what it reads is the row as the decoder made it.
        HeldDecoder decoder;
        DecodingPicture decoding(decoder.Function());
        PluginSide run(decoding);
        decoder.Allow(row);
        std::vector<std::uint8_t> read;
        std::thread reader([&] { read = run.Read(row); });
        decoder.Allow(kHeight);
        reader.join();
        EXPECT_EQ(read, RowOf(Value(row))) << "row " << row;
        EXPECT_EQ(decoding.Finish().colour.height, kHeight);
    }
}

TEST(KzhostDecodingRows, ReadsOutOfOrderWaitAndGetTheirRows) {
    HeldDecoder decoder;
    DecodingPicture decoding(decoder.Function());
    PluginSide run(decoding);
    std::vector<std::vector<std::uint8_t>> read;
    const std::vector<std::int32_t> rows = {kHeight - 1, 0, 5, 2, 5};
    std::thread reader([&] {
        for (const std::int32_t row : rows) read.push_back(run.Read(row));
    });
    decoder.Allow(kHeight);
    reader.join();
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(read[i], RowOf(Value(rows[i]))) << "row " << rows[i];
    decoding.Finish();
}

TEST(KzhostDecodingRows, AWriteWaitsForTheRowBelowIt) {
    HeldDecoder decoder;
    DecodingPicture decoding(decoder.Function());
    PluginSide run(decoding);
    std::vector<std::uint8_t> written = RowOf(1);
    bool wrote = false;
    std::int32_t madeWhenWritten = -1;
    decoder.Allow(2);
    std::thread writer([&] {
        wrote = (*run.server->writerCell())(2, 0, kWidth - 1, written.data(), 0) == 1;
        madeWhenWritten = run.shape.pixels[3 * kWidth * 3];  // row 3's first byte
    });
    decoder.Allow(kHeight);
    writer.join();
    EXPECT_TRUE(wrote);
    EXPECT_EQ(madeWhenWritten, Value(3)) << "the write came before row 3 was decoded";
    decoder.Allow(kHeight);
    decoding.Finish();
}

TEST(KzhostDecodingRows, ADecodeThatFailsMidwayGivesZerosAndItsError) {
    HeldDecoder decoder(3);
    DecodingPicture decoding(decoder.Function());
    PluginSide run(decoding);
    decoder.Allow(kHeight);
    EXPECT_EQ(run.Read(2), RowOf(Value(2)));
    EXPECT_EQ(run.Read(3), RowOf(0)) << "a row never decoded";
    EXPECT_EQ(run.Read(7), RowOf(0)) << "a row never decoded";
    EXPECT_TRUE(decoding.WaitForRow(1));
    EXPECT_FALSE(decoding.WaitForRow(4));
    try {
        decoding.Finish();
        ADD_FAILURE() << "the decode's error is not told";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the picture data is damaged");
    }
}

TEST(KzhostDecodingRows, ADecodeThatFailsBeforeThePictureHasNoStart) {
    DecodingPicture decoding([](PictureFile&, const RowsReadyFn&) { throw std::runtime_error("no picture"); });
    EXPECT_FALSE(decoding.WaitForStart().has_value());
    EXPECT_THROW(decoding.Finish(), std::runtime_error);
}

// A picture no longer wanted: its decode stops at its next rows, and the
// decoding picture goes without waiting for a decode that would never end.
TEST(KzhostDecodingRows, AnUnwantedDecodeStops) {
    DecodingPicture decoding([](PictureFile& picture, const RowsReadyFn& rowsReady) {
        picture.colour = Picture::Blank(kWidth, kHeight);
        for (;;) rowsReady(picture, 1);
    });
    EXPECT_TRUE(decoding.WaitForStart().has_value());
}

// A plug-in's thread that goes on reading rows after FilterProc returned:
// each read is served whole from the run still current, or refused once
// the run has ended, never from a run being taken down.
TEST(KzhostDecodingRows, ReadsAfterTheRunEndedMeetNoTeardown) {
    std::atomic<bool> done{false};
    std::atomic<bool> begun{false};
    std::atomic<std::int64_t> served{0}, refused{0}, wrong{0};
    std::thread late([&] {
        std::vector<std::uint8_t> pixels(kWidth * 3);
        while (!done.load()) {
            if (!begun.load()) continue;
            const RowProc read = *RowServer::readerCell();  // the cell the plug-in was given
            std::fill(pixels.begin(), pixels.end(), 0);
            if (read(kHeight - 1, 0, kWidth - 1, pixels.data(), 0) == 0) {
                ++refused;
            } else {
                ++served;
                if (pixels != RowOf(Value(kHeight - 1))) ++wrong;
            }
        }
    });
    for (int run = 0; run < 300; ++run) {
        std::vector<std::uint8_t> source(static_cast<std::size_t>(kWidth) * kHeight * 3);
        for (std::int32_t y = 0; y < kHeight; ++y) {
            std::fill(source.begin() + y * kWidth * 3, source.begin() + (y + 1) * kWidth * 3, Value(y));
        }
        std::vector<std::uint8_t> file;
        ResultShape shape;
        shape.width = kWidth;
        shape.height = kHeight;
        auto stream = std::make_unique<ResultStream>(shape, MemorySink(file), nullptr, ResultStreamOptions{});
        auto server = std::make_unique<RowServer>(SourceRows{kWidth, kHeight, source.data(), nullptr}, *stream);
        {
            RowServer::ActiveRun active(*server);
            begun.store(true);
            std::this_thread::yield();
        }
        // Taken down at once, as kzhost does once FilterProc has returned.
        server.reset();
        stream.reset();
        std::fill(source.begin(), source.end(), 0);
    }
    done.store(true);
    late.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(served.load() + refused.load(), 0);
}

}  // namespace
}  // namespace kzhost
