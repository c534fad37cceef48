#pragma once
// A picture decoded on a thread of its own while the plug-in reads it: a
// read waits only for a row that is not decoded yet, so the decode, the
// filter and the encode of the result overlap. The thread is one of a
// batch's pool (thread_pool.h), or one started for the picture alone.
// Plain C++ threads.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

#include "host/pictures/picture_file.h"
#include "host/pictures/picture_reader.h"
#include "host/pipeline/decode_stop.h"
#include "host/pipeline/row_server.h"
#include "host/pipeline/thread_pool.h"

namespace kzhost {

// What the first rows told of the picture being decoded: its memory stays
// where it is until the decode returns the picture that holds it.
struct DecodingShape {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint8_t* pixels = nullptr;       // R, G, B, rows from the top
    const std::uint8_t* alpha = nullptr;  // nullptr: no alpha
    // What the picture carries beside its pixels, as its reader told it
    // with the first rows: a copy of its own, which outlives the decode.
    std::shared_ptr<const PictureMetadata> metadata;
};

class DecodingPicture final : public RowGate {
public:
    // `decode(picture, rowsReady)` makes the picture in `picture`, on a
    // thread of `threads` (nullptr: one started for it alone), telling its
    // rows as they are final
    // (PictureReader::DecodeInto). What it throws is kept for Finish; the
    // memory it took stays until the decoding picture goes, as the plug-in
    // may still be reading the rows told ready. `stop` (nullptr: one of its
    // own) ends the decode once its result is no longer wanted; the decode's
    // reads of its file check it too, the rows told here are checked here.
    using DecodeFn = std::function<void(PictureFile& picture, const RowsReadyFn& rowsReady)>;
    // Throws std::system_error when no thread can be started for it.
    explicit DecodingPicture(DecodeFn decode, DecodeStop* stop = nullptr,
                             std::shared_ptr<ThreadPool> threads = nullptr);
    // Stops a decode that is still going (`stop`) and waits for its end.
    ~DecodingPicture() override;
    DecodingPicture(const DecodingPicture&) = delete;
    DecodingPicture& operator=(const DecodingPicture&) = delete;

    // Waits for the picture's memory; nothing when the decode ended before
    // it (Finish tells why).
    std::optional<DecodingShape> WaitForStart();
    // Waits for row `row`: true once it holds its final pixels, false when
    // the decode ended without it (it failed; the row is never written).
    bool WaitForRow(std::int32_t row) override;
    // Waits for the decode's end: the picture, or what the decode threw.
    // Once only.
    PictureFile Finish();
    // How long the decode took on its thread; after Finish.
    std::chrono::steady_clock::duration decodeTime() const { return decodeTime_; }

private:
    void Decode(const DecodeFn& decode);
    // Under the lock: rows 0..rows - 1 of `picture` are final.
    void Tell(const PictureFile& picture, std::int32_t rows);
    template <typename Done>
    void Wait(std::unique_lock<std::mutex>& lock, const Done& done);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<std::int32_t> ready_{0};  // rows from the top that are final
    DecodeStop ownStop_;
    DecodeStop& stop_;
    std::optional<DecodingShape> shape_;
    bool ended_ = false;
    int waiters_ = 0;  // on changed_
    // The rows that wake the waiters (the end always does).
    std::int32_t wanted_ = std::numeric_limits<std::int32_t>::max();
    PictureFile picture_;  // the decode's, until Finish takes it
    std::exception_ptr failure_;
    std::chrono::steady_clock::duration decodeTime_{};
    std::shared_ptr<ThreadPool> threads_;
    std::shared_ptr<TaskEnd> decodeEnd_;  // last: started once the rest is in place
};

}  // namespace kzhost
