#include "host/pipeline/read_ahead.h"

#include "host/pipeline/thread_pool.h"

#include <algorithm>
#include <new>
#include <utility>

namespace kzhost {

AheadBytes AheadBytesFor(std::uint64_t pixelBytes, std::uint64_t metadataBytes, bool turned) {
    AheadBytes bytes;
    bytes.picture = pixelBytes + 2 * metadataBytes;
    bytes.held = bytes.picture + (turned ? pixelBytes : 0);
    return bytes;
}

ReadAheadCore::ReadAheadCore(std::size_t count, OpenFn open, std::size_t most)
    : count_(count), open_(std::move(open)), most_(std::max<std::size_t>(most, 1)),
      threads_(std::make_shared<ThreadPool>()) {}

std::uint64_t ReadAheadCore::budget() const { return std::max(kReadAheadBytes, 2 * largest_); }

std::uint64_t ReadAheadCore::bytesInFlight() const {
    std::uint64_t bytes = takenBytes_;
    for (const Ahead& ahead : started_) bytes += ahead.picture->HeldBytes();
    return bytes;
}

std::unique_ptr<AheadPicture> ReadAheadCore::Open(std::size_t index) {
    std::unique_ptr<AheadPicture> picture = open_(index);
    largest_ = std::max(largest_, picture->PictureBytes());
    next_ = std::max(next_, index + 1);
    return picture;
}

std::unique_ptr<AheadPicture> ReadAheadCore::Take(std::size_t index) {
    takenBytes_ = 0;  // the pictures before it are done with
    // Those never taken (their turn ended before their input was needed)
    // go, their decodes stopped.
    while (!started_.empty() && started_.front().index < index) started_.pop_front();
    if (waiting_.picture && waiting_.index < index) waiting_ = {};
    next_ = std::max(next_, index);
    std::unique_ptr<AheadPicture> taken;
    if (!started_.empty()) {
        taken = std::move(started_.front().picture);
        started_.pop_front();
    } else if (waiting_.picture) {
        taken = std::move(waiting_.picture);
        waiting_ = {};
    }
    // Opened ahead: its file is held to what it was then, so that the
    // result is made of what is on disk now. One that changed (its decode,
    // if started, stopped first) is read again from the start.
    if (taken && taken->FileChanged()) taken.reset();
    if (!taken) taken = Open(index);  // nothing ahead: it now
    taken->StartDecode(threads_);
    takenBytes_ = taken->HeldBytes();
    try {
        Fill();
    } catch (const std::bad_alloc&) {
        // No memory to open the next one ahead: it is opened in its turn,
        // where its own failure is told.
    }
    return taken;
}

void ReadAheadCore::Fill() {
    while (started_.size() < most_) {
        if (!waiting_.picture) {
            if (next_ >= count_) return;
            const std::size_t index = next_;
            waiting_ = {index, Open(index)};
        }
        if (bytesInFlight() + waiting_.picture->HeldBytes() > budget()) return;
        waiting_.picture->StartDecode(threads_);
        started_.push_back(std::move(waiting_));
        waiting_ = {};
    }
}

}  // namespace kzhost
