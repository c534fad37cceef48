#pragma once
// A test host: serves a picture through the row callbacks, takes the result
// rows, and records every row call and progress message in the order the
// plug-in makes them. Each call is checked against the host contract as it
// happens; what breaks it lands in `faults`. Plain C++: the Windows tests
// feed it the messages their window receives, the native tests those of a
// RunEnvironment (RecordingEnvironment below).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "contour_reference.h"
#include "filter/filter_run.h"
#include "interface/host_contract.h"

struct HostEvent {
    enum class Kind { kRead, kWrite, kProgress, kEnd };
    Kind kind;
    std::int32_t value;  // the row, or the per cent of a progress message
    // Where a row call's buffer lies in the scratch block; -1 when the host
    // does not know the block, or for messages.
    std::ptrdiff_t blockOffset = -1;
};

inline std::string DescribeEvent(const HostEvent& event) {
    switch (event.kind) {
        case HostEvent::Kind::kRead: return "read " + std::to_string(event.value);
        case HostEvent::Kind::kWrite: return "write " + std::to_string(event.value);
        case HostEvent::Kind::kProgress: return "progress " + std::to_string(event.value);
        case HostEvent::Kind::kEnd: return "end";
    }
    return "?";
}

class RecordingHost {
public:
    using Picture = contour_reference::Picture;

    // inPlace: the writer stores into the very picture the reader serves.
    explicit RecordingHost(const Picture& picture, bool inPlace = false)
        : source(picture), written(picture), inPlace_(inPlace),
          width_(picture.width), height_(picture.height),
          rowsRead_(picture.height > 0 ? picture.height : 0, false),
          rowsWritten_(picture.height > 0 ? picture.height : 0, false) {
        image.width = picture.width;
        image.height = picture.height;
        std::fill(written.bytes.begin(), written.bytes.end(), std::uint8_t{0});
        Active() = this;
    }
    ~RecordingHost() {
        if (Active() == this) Active() = nullptr;
    }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    FilterImage image{};
    RowProc readCell = &RecordingHost::ReadThunk;
    RowProc writeCell = &RecordingHost::WriteThunk;

    Picture source;   // what the reader serves
    Picture written;  // where the writer stores, unless in place
    std::vector<HostEvent> events;
    std::vector<std::string> faults;
    // Where the plug-in's buffers must lie, when the host knows its block.
    const std::uint8_t* blockBegin = nullptr;
    std::size_t blockBytes = 0;
    // Runs inside every row callback, after the call is recorded.
    std::function<void(RecordingHost&)> duringRowCall;

    const Picture& Result() const { return inPlace_ ? source : written; }

    std::vector<std::string> Trace() const {
        std::vector<std::string> trace;
        for (const HostEvent& event : events) trace.push_back(DescribeEvent(event));
        return trace;
    }

    std::vector<std::int32_t> Values(HostEvent::Kind kind) const {
        std::vector<std::int32_t> values;
        for (const HostEvent& event : events) {
            if (event.kind == kind) values.push_back(event.value);
        }
        return values;
    }

    // A progress message as the window would receive it: wParam, lParam.
    void RecordMessage(std::int64_t code, std::int64_t value) {
        NoteIfEnded("message");
        if (code == kProgressStep) {
            if (value < 0 || value > 99) Fault("progress " + std::to_string(value) + " outside 0..99");
            events.push_back({HostEvent::Kind::kProgress, static_cast<std::int32_t>(value)});
        } else if (code == kProgressEnd) {
            if (value != 0) Fault("end message with lParam " + std::to_string(value));
            events.push_back({HostEvent::Kind::kEnd, 0});
            ended_ = true;
        } else {
            Fault("message with wParam " + std::to_string(code));
        }
    }

    static RecordingHost*& Active() {
        static RecordingHost* host = nullptr;
        return host;
    }

private:
    static std::int32_t ReadThunk(std::int32_t row, std::int32_t first, std::int32_t last,
                                  void* pixels, std::int32_t reserved) {
        if (Active() != nullptr) Active()->OnRow(true, row, first, last, pixels, reserved);
        return 1;
    }
    static std::int32_t WriteThunk(std::int32_t row, std::int32_t first, std::int32_t last,
                                   void* pixels, std::int32_t reserved) {
        if (Active() != nullptr) Active()->OnRow(false, row, first, last, pixels, reserved);
        return 1;
    }

    void OnRow(bool reading, std::int32_t row, std::int32_t first, std::int32_t last,
               void* pixels, std::int32_t reserved) {
        const std::string what = (reading ? "read " : "write ") + std::to_string(row);
        auto* buffer = static_cast<std::uint8_t*>(pixels);
        events.push_back({reading ? HostEvent::Kind::kRead : HostEvent::Kind::kWrite, row,
                          blockBegin != nullptr && buffer != nullptr ? buffer - blockBegin : -1});
        NoteIfEnded(what);
        if (first != 0) Fault(what + ": first column " + std::to_string(first));
        if (last != width_ - 1) Fault(what + ": last column " + std::to_string(last));
        if (reserved != kRowReserved) Fault(what + ": fifth argument " + std::to_string(reserved));
        if (row < 0 || row >= height_) return Fault(what + ": no such row");
        if (pixels == nullptr) return Fault(what + ": no buffer");
        const std::size_t rowBytes = 3 * static_cast<std::size_t>(width_);
        if (blockBegin != nullptr &&
            (buffer < blockBegin || buffer + rowBytes > blockBegin + blockBytes)) {
            return Fault(what + ": buffer outside the scratch block");
        }
        std::uint8_t* hostRow = (inPlace_ || reading ? source : written).bytes.data() + row * rowBytes;
        if (reading) {
            if (rowsWritten_[row]) Fault(what + ": read after it was written");
            rowsRead_[row] = true;
            std::memcpy(buffer, hostRow, rowBytes);
        } else {
            const std::int32_t below = row + 1 < height_ ? row + 1 : row;
            if (!rowsRead_[row] || !rowsRead_[below]) Fault(what + ": before its rows were read");
            if (rowsWritten_[row]) Fault(what + ": written twice");
            rowsWritten_[row] = true;
            std::memcpy(hostRow, buffer, rowBytes);
        }
        if (duringRowCall) duringRowCall(*this);
    }

    void NoteIfEnded(const std::string& what) {
        if (ended_) Fault(what + " after the end message");
    }
    // A run that has gone wrong may go on for long; the first faults tell.
    void Fault(const std::string& text) {
        if (faults.size() < 50) faults.push_back(text);
    }

    bool inPlace_;
    // The picture as it was when the host handed it over.
    std::int32_t width_;
    std::int32_t height_;
    std::vector<bool> rowsRead_;
    std::vector<bool> rowsWritten_;
    bool ended_ = false;
};

// The platform side of a native run: an exact-size, zero-filled block (or
// none, when told to fail), whose bounds the host then checks, and progress
// messages delivered to the host synchronously.
class RecordingEnvironment {
public:
    explicit RecordingEnvironment(RecordingHost& host, bool failAcquire = false)
        : host_(host), failAcquire_(failAcquire) {}

    RunEnvironment Get() { return {&Acquire, &Release, &Send, this}; }

    int acquireCalls = 0;
    int releaseCalls = 0;
    std::uint64_t requestedBytes = 0;
    const void* handedOut = nullptr;
    const void* releasedBlock = nullptr;

private:
    static void* Acquire(void* context, std::uint64_t bytes) {
        auto& self = *static_cast<RecordingEnvironment*>(context);
        ++self.acquireCalls;
        self.requestedBytes = bytes;
        // Tests use small pictures; anything huge is a sizing fault.
        if (self.failAcquire_ || bytes > (std::uint64_t{1} << 28)) return nullptr;
        self.block_.assign(static_cast<std::size_t>(bytes), 0);
        self.handedOut = self.block_.data();
        self.host_.blockBegin = self.block_.data();
        self.host_.blockBytes = self.block_.size();
        return self.block_.data();
    }
    static void Release(void* context, void* block) {
        auto& self = *static_cast<RecordingEnvironment*>(context);
        ++self.releaseCalls;
        self.releasedBlock = block;
    }
    static void Send(void* context, std::int32_t code, std::int32_t percent) {
        static_cast<RecordingEnvironment*>(context)->host_.RecordMessage(code, percent);
    }

    RecordingHost& host_;
    bool failAcquire_;
    std::vector<std::uint8_t> block_;
};
