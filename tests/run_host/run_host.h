#pragma once
// The test host of whole runs: serves a source picture through the row
// callbacks and takes the written rows. While it records (the default), it
// also keeps every row call, progress message and scratch block request in
// the order the plug-in makes them, and checks each against the host
// contract as it happens; what breaks it lands in `faults`. Serving only (the
// benchmark), a row call is a copy and nothing more.
//
// Plain C++. Native runs get their scratch block and progress messages from
// the host itself (Run, Environment); the Windows tests feed it the messages
// their window receives (RecordMessage) and may fence its buffers to the
// block they find (blockBegin, blockBytes).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "contour_reference.h"
#include "filter/filter_run.h"
#include "interface/host_contract.h"
#include "settings/filter_params.h"

namespace run_host {

using Picture = contour_reference::Picture;

struct Event {
    enum class Kind { kAcquire, kRelease, kRead, kWrite, kProgress, kEnd };
    Kind kind;
    std::int64_t value;  // the row, the per cent of a message, or the bytes asked for
    // Where a row call's buffer lies in the scratch block; -1 when the host
    // does not know the block, or for anything but a row call.
    std::ptrdiff_t blockOffset = -1;

    // The same step, wherever its buffer lay.
    bool operator==(const Event& other) const { return kind == other.kind && value == other.value; }
};

inline std::string Describe(const Event& event) {
    const std::string value = std::to_string(event.value);
    switch (event.kind) {
        case Event::Kind::kAcquire: return "acquire " + value;
        case Event::Kind::kRelease: return "release";
        case Event::Kind::kRead: return "read " + value;
        case Event::Kind::kWrite: return "write " + value;
        case Event::Kind::kProgress: return "progress " + value;
        case Event::Kind::kEnd: return "end";
    }
    return "?";
}

inline void PrintTo(const Event& event, std::ostream* out) { *out << Describe(event); }

// The block a run of `width` columns needs: seven rows of (width + 25) x 4
// bytes.
inline std::uint64_t BlockBytesFor(std::int64_t width) { return static_cast<std::uint64_t>(width + 25) * 28; }

// What a complete run of a width x height picture does, in order; with
// `hostBlock`, the host's own scratch block requests among it.
inline std::vector<Event> CompleteRun(std::int32_t width, std::int32_t height, bool hostBlock = true) {
    using Kind = Event::Kind;
    std::vector<Event> events;
    const std::int64_t last = static_cast<std::int64_t>(height) - 1;
    if (hostBlock) events.push_back({Kind::kAcquire, static_cast<std::int64_t>(BlockBytesFor(width))});
    events.push_back({Kind::kRead, 0});
    for (std::int64_t i = 0; i < height; ++i) {
        if (i % 5 == 0) events.push_back({Kind::kProgress, i * 100 / height});
        events.push_back({Kind::kRead, i});
        events.push_back({Kind::kRead, i + 1 > last ? last : i + 1});
        events.push_back({Kind::kWrite, i});
    }
    if (hostBlock) events.push_back({Kind::kRelease, 0});
    events.push_back({Kind::kEnd, 0});
    return events;
}

class Host {
public:
    enum class Writes { kApart, kInPlace };  // in place: into the very picture the reader serves
    enum class Watch { kRecord, kServeOnly };

    explicit Host(const Picture& picture, Writes writes = Writes::kApart, Watch watch = Watch::kRecord)
        : source(picture), written(picture), inPlace_(writes == Writes::kInPlace),
          recording_(watch == Watch::kRecord), width_(picture.width), height_(picture.height),
          rowBytes_(3 * static_cast<std::size_t>(picture.width > 0 ? picture.width : 0)),
          rowsRead_(picture.height > 0 ? picture.height : 0, false),
          rowsWritten_(picture.height > 0 ? picture.height : 0, false) {
        image.width = picture.width;
        image.height = picture.height;
        std::fill(written.bytes.begin(), written.bytes.end(), std::uint8_t{0});
        Active() = this;
    }
    ~Host() {
        std::free(block_);
        if (Active() == this) Active() = nullptr;
    }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    FilterImage image{};
    RowProc readCell = &Host::ReadThunk;
    RowProc writeCell = &Host::WriteThunk;

    Picture source;   // what the reader serves
    Picture written;  // where the writer stores, unless in place
    std::vector<Event> events;
    std::vector<std::string> faults;
    // Where the plug-in's buffers must lie, when the host knows its block.
    const std::uint8_t* blockBegin = nullptr;
    std::size_t blockBytes = 0;
    // Runs inside every row callback, after the call is recorded.
    std::function<void(Host&)> duringRowCall;
    // The host's own environment then grants no block at all.
    bool refuseBlock = false;

    const Picture& Result() const { return inPlace_ ? source : written; }

    // The row calls and messages, as every host sees them (no block steps).
    std::vector<std::string> Trace() const {
        std::vector<std::string> trace;
        for (const Event& event : events) {
            if (event.kind != Event::Kind::kAcquire && event.kind != Event::Kind::kRelease) {
                trace.push_back(Describe(event));
            }
        }
        return trace;
    }

    std::vector<std::int64_t> Values(Event::Kind kind) const {
        std::vector<std::int64_t> values;
        for (const Event& event : events) {
            if (event.kind == kind) values.push_back(event.value);
        }
        return values;
    }

    // The platform side of a native run: an exact-size, zero-filled block
    // (so that a sanitizer sees any byte beyond it), whose bounds the host
    // then checks, and progress messages delivered synchronously.
    RunEnvironment Environment() {
        ownsBlock_ = true;
        return {&Host::Acquire, &Host::Release, &Host::Send, this};
    }

    // A native run through this host and its environment.
    std::int32_t Run(FilterParams& record, const char* settingsDir) {
        Active() = this;
        const std::int32_t result = RunFilter(record, &image, &writeCell, &readCell, settingsDir, Environment());
        if (block_ != nullptr) Fault("the run kept its scratch block");
        return result;
    }

    // A progress message as the window would receive it: wParam, lParam.
    void RecordMessage(std::int64_t code, std::int64_t value) {
        if (!recording_) return;
        NoteIfEnded("message");
        if (code == kProgressStep) {
            if (value < 0 || value > 99) Fault("progress " + std::to_string(value) + " outside 0..99");
            events.push_back({Event::Kind::kProgress, value});
        } else if (code == kProgressEnd) {
            if (value != 0) Fault("end message with lParam " + std::to_string(value));
            if (block_ != nullptr) Fault("end message while the scratch block is held");
            events.push_back({Event::Kind::kEnd, 0});
            ended_ = true;
        } else {
            Fault("message with wParam " + std::to_string(code));
        }
    }

    // The row callbacks carry no context: they serve the host made last.
    static Host*& Active() {
        static Host* host = nullptr;
        return host;
    }

private:
    static std::int32_t ReadThunk(std::int32_t row, std::int32_t first, std::int32_t last, void* pixels,
                                  std::int32_t reserved) {
        if (Active() != nullptr) Active()->OnRow(true, row, first, last, pixels, reserved);
        return 1;
    }
    static std::int32_t WriteThunk(std::int32_t row, std::int32_t first, std::int32_t last, void* pixels,
                                   std::int32_t reserved) {
        if (Active() != nullptr) Active()->OnRow(false, row, first, last, pixels, reserved);
        return 1;
    }

    std::uint8_t* HostRow(bool reading, std::int32_t row) {
        return (inPlace_ || reading ? source : written).bytes.data() + static_cast<std::size_t>(row) * rowBytes_;
    }

    void OnRow(bool reading, std::int32_t row, std::int32_t first, std::int32_t last, void* pixels,
               std::int32_t reserved) {
        auto* buffer = static_cast<std::uint8_t*>(pixels);
        if (!recording_) {
            if (reading) std::memcpy(buffer, HostRow(true, row), rowBytes_);
            else std::memcpy(HostRow(false, row), buffer, rowBytes_);
            return;
        }
        const std::string what = (reading ? "read " : "write ") + std::to_string(row);
        events.push_back({reading ? Event::Kind::kRead : Event::Kind::kWrite, row,
                          blockBegin != nullptr && buffer != nullptr ? buffer - blockBegin : -1});
        NoteIfEnded(what);
        if (ownsBlock_ && block_ == nullptr) Fault(what + ": outside the scratch block's lifetime");
        if (first != 0) Fault(what + ": first column " + std::to_string(first));
        if (last != width_ - 1) Fault(what + ": last column " + std::to_string(last));
        if (reserved != kRowReserved) Fault(what + ": fifth argument " + std::to_string(reserved));
        if (row < 0 || row >= height_) return Fault(what + ": no such row");
        if (pixels == nullptr) return Fault(what + ": no buffer");
        if (blockBegin != nullptr && (buffer < blockBegin || buffer + rowBytes_ > blockBegin + blockBytes)) {
            return Fault(what + ": buffer outside the scratch block");
        }
        NoteBuffer(what, buffer);
        if (reading) {
            if (rowsWritten_[row]) Fault(what + ": read after it was written");
            rowsRead_[row] = true;
            std::memcpy(buffer, HostRow(true, row), rowBytes_);
        } else {
            const std::int32_t below = row + 1 < height_ ? row + 1 : row;
            if (!rowsRead_[row] || !rowsRead_[below]) Fault(what + ": before its rows were read");
            if (rowsWritten_[row]) Fault(what + ": written twice");
            rowsWritten_[row] = true;
            std::memcpy(HostRow(false, row), buffer, rowBytes_);
        }
        if (duringRowCall) duringRowCall(*this);
    }

    // Two different buffers the run hands over must not share a byte.
    void NoteBuffer(const std::string& what, const std::uint8_t* buffer) {
        const auto rowBytes = static_cast<std::ptrdiff_t>(rowBytes_);
        for (const std::uint8_t* seen : buffers_) {
            if (seen == buffer) return;
            const std::ptrdiff_t gap = buffer - seen;
            if (gap < rowBytes && -gap < rowBytes) Fault(what + ": buffer overlaps another row's");
        }
        buffers_.push_back(buffer);
    }

    static void* Acquire(void* context, std::uint64_t bytes) {
        auto& self = *static_cast<Host*>(context);
        if (self.recording_) {
            if (self.block_ != nullptr) self.Fault("a second block while one is held");
            self.events.push_back({Event::Kind::kAcquire, static_cast<std::int64_t>(bytes)});
        }
        // Tests use small pictures; anything huge is a sizing fault.
        if (self.refuseBlock || bytes > (std::uint64_t{1} << 28)) return nullptr;
        std::free(self.block_);
        self.block_ = static_cast<std::uint8_t*>(std::calloc(1, static_cast<std::size_t>(bytes)));
        if (self.recording_) {
            self.blockBegin = self.block_;
            self.blockBytes = static_cast<std::size_t>(bytes);
        }
        return self.block_;
    }
    static void Release(void* context, void* block) {
        auto& self = *static_cast<Host*>(context);
        if (self.recording_) {
            if (block == nullptr || block != self.block_) self.Fault("released a block it was not given");
            self.events.push_back({Event::Kind::kRelease, 0});
        }
        if (block == self.block_) {
            std::free(self.block_);
            self.block_ = nullptr;
        }
    }
    static void Send(void* context, std::int32_t code, std::int32_t percent) {
        static_cast<Host*>(context)->RecordMessage(code, percent);
    }

    void NoteIfEnded(const std::string& what) {
        if (ended_) Fault(what + " after the end message");
    }
    // A run that has gone wrong may go on for long; the first faults tell.
    void Fault(const std::string& text) {
        if (faults.size() < 50) faults.push_back(text);
    }

    bool inPlace_;
    bool recording_;
    // The picture as it was when the host handed it over.
    std::int32_t width_;
    std::int32_t height_;
    std::size_t rowBytes_;
    std::vector<bool> rowsRead_;
    std::vector<bool> rowsWritten_;
    std::vector<const std::uint8_t*> buffers_;
    bool ended_ = false;
    bool ownsBlock_ = false;
    std::uint8_t* block_ = nullptr;
};

}  // namespace run_host
