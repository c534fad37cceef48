#include "host/session/read_ahead.h"

#include <algorithm>
#include <new>
#include <utility>

namespace kzhost {

ReadAhead::ReadAhead(std::size_t count, OpenFn open, std::size_t most)
    : count_(count), open_(std::move(open)), most_(std::max<std::size_t>(most, 1)) {}

std::uint64_t ReadAhead::budget() const { return std::max(kReadAheadBytes, 2 * largest_); }

std::uint64_t ReadAhead::bytesInFlight() const {
    std::uint64_t bytes = takenBytes_;
    for (const Ahead& ahead : started_) bytes += ahead.picture->PixelBytes();
    return bytes;
}

void ReadAhead::Open(std::size_t index) {
    waiting_ = {index, open_(index)};
    largest_ = std::max(largest_, waiting_.picture->PixelBytes());
    next_ = index + 1;
}

std::unique_ptr<AheadPicture> ReadAhead::Take(std::size_t index) {
    takenBytes_ = 0;  // the pictures before it are done with
    // Those never taken (their turn ended before their input was needed)
    // go, their decodes stopped.
    while (!started_.empty() && started_.front().index < index) started_.pop_front();
    if (waiting_.picture && waiting_.index < index) waiting_ = {};
    next_ = std::max(next_, index);
    if (started_.empty()) {
        // Nothing ahead (the first picture, or none fitted): it now.
        if (!waiting_.picture) Open(index);
        waiting_.picture->StartDecode();
        started_.push_back(std::move(waiting_));
        waiting_ = {};
    }
    std::unique_ptr<AheadPicture> taken = std::move(started_.front().picture);
    started_.pop_front();
    takenBytes_ = taken->PixelBytes();
    try {
        Fill();
    } catch (const std::bad_alloc&) {
        // No memory to open the next one ahead: it is opened in its turn,
        // where its own failure is told.
    }
    return taken;
}

void ReadAhead::Fill() {
    while (started_.size() < most_) {
        if (!waiting_.picture) {
            if (next_ >= count_) return;
            Open(next_);
        }
        if (bytesInFlight() + waiting_.picture->PixelBytes() > budget()) return;
        waiting_.picture->StartDecode();
        started_.push_back(std::move(waiting_));
        waiting_ = {};
    }
}

}  // namespace kzhost
