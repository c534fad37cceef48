#include "host/pipeline/decoding_picture.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace kzhost {
namespace {

// A read that has to wait waits for this many pixels more than its own row
// holds (or the end): woken once for many rows, not once a row, when the
// decode is the slower of the two, and as seldom for a picture one pixel
// wide as for a wide one (a wake-up costs the same whatever the rows).
constexpr std::int64_t kPixelsAWaitTakes = 128 << 10;

std::int32_t RowsAWaitTakes(std::int32_t width) {
    return static_cast<std::int32_t>(std::max<std::int64_t>(1, kPixelsAWaitTakes / std::max(1, width)));
}

}  // namespace

DecodingPicture::DecodingPicture(DecodeFn decode, DecodeStop* stop, std::shared_ptr<ThreadPool> threads)
    : stop_(stop != nullptr ? *stop : ownStop_),
      threads_(threads != nullptr ? std::move(threads) : std::make_shared<ThreadPool>()),
      decodeEnd_(threads_->Run([this, decode = std::move(decode)] { Decode(decode); })) {}

DecodingPicture::~DecodingPicture() {
    stop_.Stop();
    decodeEnd_->Wait();
}

void DecodingPicture::Decode(const DecodeFn& decode) {
    const auto start = std::chrono::steady_clock::now();
    std::exception_ptr failure;
    bool stopped = false;
    try {
        decode(picture_, [this](const PictureFile& picture, std::int32_t rows) {
            stop_.Check();
            const std::lock_guard<std::mutex> lock(mutex_);
            Tell(picture, rows);
        });
    } catch (const DecodeStopped&) {
        stopped = true;
    } catch (...) {
        failure = std::current_exception();
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    decodeTime_ = std::chrono::steady_clock::now() - start;
    // A reader that told no rows: its picture, whole, is where it is now.
    if (!failure && !stopped && !shape_) {
        try {
            Tell(picture_, picture_.colour.height);
        } catch (...) {  // no memory for the copy of its metadata
            failure = std::current_exception();
        }
    }
    failure_ = failure;
    ended_ = true;
    changed_.notify_all();
}

void DecodingPicture::Tell(const PictureFile& picture, std::int32_t rows) {
    if (!shape_) {
        DecodingShape shape;
        shape.width = picture.colour.width;
        shape.height = picture.colour.height;
        // The caller's picture is not const: an in-place run's result rows
        // are the source's own.
        shape.pixels = const_cast<std::uint8_t*>(picture.colour.pixels.data());
        shape.alpha = picture.alpha.empty() ? nullptr : picture.alpha.data();
        shape.metadata = std::make_shared<const PictureMetadata>(picture.metadata);
        shape_ = shape;
    }
    ready_.store(rows, std::memory_order_release);
    if (waiters_ > 0 && rows >= wanted_) changed_.notify_all();
}

// Waits under `lock` until `done()`.
template <typename Done>
void DecodingPicture::Wait(std::unique_lock<std::mutex>& lock, const Done& done) {
    ++waiters_;
    changed_.wait(lock, done);
    --waiters_;
}

std::optional<DecodingShape> DecodingPicture::WaitForStart() {
    std::unique_lock<std::mutex> lock(mutex_);
    wanted_ = 0;
    Wait(lock, [this] { return shape_.has_value() || ended_; });
    return shape_;
}

bool DecodingPicture::WaitForRow(std::int32_t row) {
    if (row < ready_.load(std::memory_order_acquire)) return true;
    std::unique_lock<std::mutex> lock(mutex_);
    const std::int32_t enough =
        shape_ ? static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{row} + RowsAWaitTakes(shape_->width),
                                                                  shape_->height))
               : row + 1;
    wanted_ = std::min(wanted_, enough);
    Wait(lock, [&] { return enough <= ready_.load(std::memory_order_acquire) || ended_; });
    wanted_ = waiters_ > 0 ? 0 : std::numeric_limits<std::int32_t>::max();
    return row < ready_.load(std::memory_order_acquire);
}

PictureFile DecodingPicture::Finish() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        wanted_ = std::numeric_limits<std::int32_t>::max();
        Wait(lock, [this] { return ended_; });
    }
    decodeEnd_->Wait();
    if (failure_) std::rethrow_exception(failure_);
    return std::move(picture_);
}

}  // namespace kzhost
