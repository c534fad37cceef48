#include "host/pictures/result_stream.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/pictures/bmp/bmp_writer.h"
#include "host/pictures/png/png_strip_coder.h"
#include "host/pictures/png/png_file_writer.h"
#include "host/pictures/png/png_format.h"

namespace kzhost {
namespace {

// Strips held (filled, waiting or being encoded) per thread before the
// caller waits for the encoders: enough to keep every thread busy.
constexpr std::size_t kStripsPerThread = 2;

// Threads kept for any picture, whatever its size.
constexpr int kThreadsAlways = 3;
// The share of the picture's RGB bytes (in percent) that the encoder's
// threads may hold in flight together.
constexpr std::uint64_t kInFlightPercent = 12;
// Result bytes one encoder thread holds at most, in strips: the rows of its
// kStripsPerThread strips, the strip it encodes filtered, and coded bytes,
// those it makes (room up to the deflate bound) and a coded strip waiting
// for the strips before it.
constexpr std::uint64_t kStripsHeldPerThread = kStripsPerThread + 3;

struct rs_Strip {
    std::int32_t y0 = 0, y1 = 0;
    std::vector<std::uint8_t> own;   // the rows, when the stream holds them
    std::uint8_t* rows = nullptr;    // row y0
    std::int32_t complete = 0;       // rows completed
    bool submitted = false;          // gone to the encoder: its rows no longer change
    std::vector<std::uint8_t> last;  // a copy of its last row, the row above the next strip
    // The encoded strip, until it is delivered.
    bool encoded = false;
    PngStripCode png;
    std::vector<std::uint8_t> bmp;
};

}  // namespace

struct ResultStream::State {
    ResultShape shape;
    ResultSink sink;
    std::uint8_t* external = nullptr;
    std::size_t rowBytes = 0;
    std::int32_t stripRows = 1;
    std::vector<rs_Strip> strips;
    std::optional<PngFileWriter> png;
    BmpFileLayout bmp;
    std::vector<std::uint8_t> scratch;  // where writes go after a failure

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::size_t> queue;
    std::vector<std::thread> workers;
    std::size_t held = 0;       // strips with rows in memory
    std::size_t inFlight = 0;   // submitted, not yet encoded
    std::size_t delivered = 0;  // strips written to the sink, in order
    std::size_t cap = 0;
    bool delivering = false;
    bool stopping = false;
    std::exception_ptr failure;

    std::size_t StripOf(std::int32_t y) const { return static_cast<std::size_t>(y / stripRows); }

    // The strip's rows in the file's layout, encoded (any thread).
    void Encode(rs_Strip& strip, const std::uint8_t* above) {
        const std::size_t count = static_cast<std::size_t>(strip.y1 - strip.y0);
        const auto width = static_cast<std::size_t>(shape.width);
        const std::uint8_t* alpha = shape.alpha != nullptr ? shape.alpha + static_cast<std::size_t>(strip.y0) * width : nullptr;
        if (shape.format == OutputFormat::Bmp) {
            const auto stride = static_cast<std::size_t>(bmp.stride);
            strip.bmp.resize(count * stride);
            // Bottom-up: the strip's last row first.
            for (std::size_t i = 0; i < count; ++i) {
                BmpRow(bmp, strip.rows + i * rowBytes, alpha != nullptr ? alpha + i * width : nullptr,
                       strip.bmp.data() + (count - 1 - i) * stride);
            }
            return;
        }
        const std::size_t channels = (shape.grey ? 1 : 3) + (alpha != nullptr ? 1 : 0);
        const std::size_t length = width * channels;
        std::vector<const std::uint8_t*> pointers(count);
        std::vector<std::uint8_t> layout;  // rows rearranged, where the file's layout is not the picture's
        std::vector<std::uint8_t> aboveLayout;
        const bool asIs = channels == 3 && alpha == nullptr;
        if (asIs) {
            for (std::size_t i = 0; i < count; ++i) pointers[i] = strip.rows + i * rowBytes;
        } else {
            layout.resize(count * length);
            for (std::size_t i = 0; i < count; ++i) {
                Arrange(strip.rows + i * rowBytes, alpha != nullptr ? alpha + i * width : nullptr, layout.data() + i * length);
                pointers[i] = layout.data() + i * length;
            }
            if (above != nullptr) {
                aboveLayout.resize(length);
                Arrange(above, alpha != nullptr ? alpha - width : nullptr, aboveLayout.data());
                above = aboveLayout.data();
            }
        }
        const PngStripRows rows = {pointers.data(), count, above, length, channels};
        strip.png = CodePngStrip(rows, static_cast<std::size_t>(&strip - strips.data()) + 1 == strips.size());
    }

    void Arrange(const std::uint8_t* rgb, const std::uint8_t* alpha, std::uint8_t* out) const {
        const auto width = static_cast<std::size_t>(shape.width);
        if (shape.grey && alpha == nullptr) {
            for (std::size_t x = 0; x < width; ++x) out[x] = rgb[x * 3];
        } else if (shape.grey) {
            for (std::size_t x = 0; x < width; ++x) {
                out[x * 2] = rgb[x * 3];
                out[x * 2 + 1] = alpha[x];
            }
        } else {
            for (std::size_t x = 0; x < width; ++x) {
                std::memcpy(out + x * 4, rgb + x * 3, 3);
                out[x * 4 + 3] = alpha[x];
            }
        }
    }

    void Deliver(rs_Strip& strip) {
        if (shape.format == OutputFormat::Bmp) {
            sink.writeAt(bmp.RowOffset(strip.y1 - 1), strip.bmp.data(), strip.bmp.size());
            std::vector<std::uint8_t>().swap(strip.bmp);
        } else {
            png->Strip(strip.png);
            std::vector<std::uint8_t>().swap(strip.png.deflate);
        }
    }

    // Encodes strip `index` and delivers every strip that is next in order.
    // Called without the lock held, by a worker or the caller's thread.
    void Work(std::size_t index) {
        rs_Strip& strip = strips[index];
        try {
            const std::uint8_t* above = index > 0 ? strips[index - 1].last.data() : nullptr;
            Encode(strip, above);
        } catch (...) {
            Fail(std::current_exception());
            return;
        }
        std::unique_lock<std::mutex> lock(mutex);
        strip.encoded = true;
        if (external == nullptr) std::vector<std::uint8_t>().swap(strip.own);
        if (index + 1 < strips.size() && strips[index + 1].encoded) std::vector<std::uint8_t>().swap(strip.last);
        if (index > 0) std::vector<std::uint8_t>().swap(strips[index - 1].last);
        --held;
        --inFlight;
        changed.notify_all();
        if (delivering) return;
        delivering = true;
        while (!failure && delivered < strips.size() && strips[delivered].encoded) {
            rs_Strip& next = strips[delivered];
            lock.unlock();
            try {
                Deliver(next);
            } catch (...) {
                lock.lock();
                delivering = false;
                lock.unlock();
                Fail(std::current_exception());
                return;
            }
            lock.lock();
            ++delivered;
            changed.notify_all();
        }
        delivering = false;
    }

    void Fail(std::exception_ptr error) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!failure) failure = error;
        changed.notify_all();
    }

    // Under the lock: strip `index` to the encoder, when it and the strip
    // above it are complete.
    void SubmitIfReady(std::size_t index, std::unique_lock<std::mutex>& lock) {
        if (index >= strips.size()) return;
        rs_Strip& strip = strips[index];
        const bool ready = !strip.submitted && strip.complete == strip.y1 - strip.y0 &&
                           (index == 0 || strips[index - 1].complete == strips[index - 1].y1 - strips[index - 1].y0);
        if (ready) Submit(index, lock);
    }

    void Submit(std::size_t index, std::unique_lock<std::mutex>& lock) {
        rs_Strip& strip = strips[index];
        if (strip.rows == nullptr) Allocate(strip);
        strip.submitted = true;
        // The row above, as it is now: from here on it can no longer change
        // (Row refuses it), as the filters are computed against it.
        if (index > 0 && !strips[index - 1].submitted) KeepLast(strips[index - 1]);
        if (strip.last.empty() && !(index + 1 < strips.size() && strips[index + 1].submitted)) KeepLast(strip);
        ++inFlight;
        if (workers.empty()) {
            lock.unlock();
            Work(index);
            lock.lock();
        } else {
            queue.push_back(index);
            changed.notify_all();
        }
    }

    // The strip's last row, for the strip below, taken when either of the
    // two goes to the encoder (the strip itself may be encoded and gone
    // first).
    void KeepLast(rs_Strip& strip) {
        const auto count = static_cast<std::size_t>(strip.y1 - strip.y0);
        strip.last.assign(strip.rows + (count - 1) * rowBytes, strip.rows + count * rowBytes);
    }

    void Allocate(rs_Strip& strip) {
        if (external != nullptr) {
            strip.rows = external + static_cast<std::size_t>(strip.y0) * rowBytes;
        } else {
            strip.own.assign(static_cast<std::size_t>(strip.y1 - strip.y0) * rowBytes, 0);
            strip.rows = strip.own.data();
        }
        ++held;
    }

    void Worker() {
        for (;;) {
            std::size_t index;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return stopping || !queue.empty(); });
                if (queue.empty()) return;
                index = queue.front();
                queue.pop_front();
            }
            Work(index);
        }
    }
};

int EncoderThreadsFor(std::int32_t width, std::int32_t height, int available) {
    const int always = std::max(1, std::min(available, kThreadsAlways));
    if (width <= 0 || height <= 0 || available <= always) return always;
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * 3;
    const std::uint64_t rows = std::max<std::uint64_t>(1, ResultStreamOptions().stripBytes / rowBytes);
    const std::uint64_t strip = std::min<std::uint64_t>(rows, static_cast<std::uint64_t>(height)) * rowBytes;
    const std::uint64_t budget = rowBytes * static_cast<std::uint64_t>(height) / 100 * kInFlightPercent;
    const std::uint64_t fit = budget / (kStripsHeldPerThread * strip);
    return static_cast<int>(std::max<std::uint64_t>(static_cast<std::uint64_t>(always),
                                                    std::min<std::uint64_t>(fit, static_cast<std::uint64_t>(available))));
}

ResultStream::ResultStream(const ResultShape& shape, const ResultSink& sink, std::uint8_t* rows,
                           const ResultStreamOptions& options)
    : state_(new State) {
    State& s = *state_;
    s.shape = shape;
    s.sink = sink;
    s.external = rows;
    s.rowBytes = static_cast<std::size_t>(shape.width) * 3;
    s.stripRows = static_cast<std::int32_t>(
        std::max<std::uint64_t>(1, std::min<std::uint64_t>(options.stripBytes / s.rowBytes, 1u << 30)));
    for (std::int32_t y0 = 0; y0 < shape.height; y0 += s.stripRows) {
        rs_Strip strip;
        strip.y0 = y0;
        strip.y1 = static_cast<std::int32_t>(std::min<std::int64_t>(shape.height, static_cast<std::int64_t>(y0) + s.stripRows));
        s.strips.push_back(std::move(strip));
    }
    s.scratch.assign(s.rowBytes, 0);
    // No more threads than strips: a small picture is coded on the caller's
    // thread, without starting any.
    const int threads = static_cast<int>(std::min<std::size_t>(s.strips.size(), static_cast<std::size_t>(std::max(1, options.threads))));
    s.cap = static_cast<std::size_t>(threads) * kStripsPerThread;
    if (shape.format == OutputFormat::Bmp) {
        s.bmp = BmpLayoutFor(shape.width, shape.height, shape.alpha != nullptr);
        const std::vector<std::uint8_t> head = BmpHeader(s.bmp);
        sink.writeAt(0, head.data(), head.size());
    } else {
        const bool alpha = shape.alpha != nullptr;
        s.png.emplace(shape.width, shape.height, shape.grey ? (alpha ? kPngGreyAlpha : kPngGrey) : (alpha ? kPngRgba : kPngRgb), sink.write);
    }
    if (threads > 1) {
        try {
            for (int t = 0; t < threads; ++t) s.workers.emplace_back([&s] { s.Worker(); });
        } catch (...) {
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                s.stopping = true;
            }
            s.changed.notify_all();
            for (std::thread& t : s.workers) t.join();
            throw;
        }
    }
}

ResultStream::~ResultStream() {
    State& s = *state_;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.stopping = true;
        s.queue.clear();
    }
    s.changed.notify_all();
    for (std::thread& t : s.workers) t.join();
}

std::uint8_t* ResultStream::Row(std::int32_t y) noexcept {
    State& s = *state_;
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.failure) return s.scratch.data();
    rs_Strip& strip = s.strips[s.StripOf(y)];
    // Gone to the encoder: the strip's rows, and its last row once the
    // strip below, filtered against it, has gone.
    if (strip.submitted) return nullptr;
    if (y == strip.y1 - 1 && s.StripOf(y) + 1 < s.strips.size() && s.strips[s.StripOf(y) + 1].submitted) return nullptr;
    try {
        if (strip.rows == nullptr) s.Allocate(strip);
    } catch (...) {
        s.failure = std::current_exception();
        s.changed.notify_all();
        return s.scratch.data();
    }
    return strip.rows + static_cast<std::size_t>(y - strip.y0) * s.rowBytes;
}

void ResultStream::RowComplete(std::int32_t y) noexcept {
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    try {
        CompleteRow(s, y, lock);
    } catch (...) {
        if (!s.failure) s.failure = std::current_exception();
        s.changed.notify_all();
    }
}

void ResultStream::CompleteRow(State& s, std::int32_t y, std::unique_lock<std::mutex>& lock) {
    if (s.failure) return;
    const std::size_t index = s.StripOf(y);
    rs_Strip& strip = s.strips[index];
    if (strip.submitted) return;
    if (strip.rows == nullptr) s.Allocate(strip);
    ++strip.complete;
    s.SubmitIfReady(index, lock);
    s.SubmitIfReady(index + 1, lock);
    // The caller waits while the encoders are behind, but never for rows
    // that only the caller can complete.
    s.changed.wait(lock, [&] { return s.failure || s.held <= s.cap || s.inFlight == 0; });
}

void ResultStream::Finish(const ProgressFn& progress) {
    State& s = *state_;
    std::unique_lock<std::mutex> lock(s.mutex);
    for (std::size_t i = 0; i < s.strips.size() && !s.failure; ++i) {
        if (!s.strips[i].submitted) s.Submit(i, lock);
        s.changed.wait(lock, [&] { return s.failure || s.held <= s.cap || s.inFlight == 0; });
    }
    while (!s.failure && s.delivered < s.strips.size()) {
        s.changed.wait_for(lock, std::chrono::milliseconds(50));
        if (progress) {
            const double fraction = static_cast<double>(s.delivered) / static_cast<double>(s.strips.size());
            lock.unlock();
            progress(fraction);
            lock.lock();
        }
    }
    if (s.failure) std::rethrow_exception(s.failure);
    lock.unlock();
    if (s.png) s.png->End();
    if (progress) progress(1.0);
}

}  // namespace kzhost
