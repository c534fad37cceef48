#pragma once
// A native host for fuzzing the run. It serves its picture and takes the
// result through exact-size allocations, hands out an exact-size scratch
// block, checks the arguments of every callback as it comes, and records
// everything the run does so that the order can be compared with the one the
// host contract fixes. Any violation aborts, and libFuzzer keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "filter/filter_run.h"
#include "interface/host_contract.h"

namespace checked_host {

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "checked host: %s\n", what);
    std::abort();
}

inline void Require(bool holds, const char* what) {
    if (!holds) Fail(what);
}

enum class Kind : std::uint8_t { Acquire, Release, Read, Write, Progress, End };

struct Event {
    Kind kind;
    std::int64_t value;  // bytes asked for, row index or per cent
    bool operator==(const Event& other) const {
        return kind == other.kind && value == other.value;
    }
};

// The block a run of `width` columns needs: seven rows of (width + 25) * 4.
inline std::uint64_t BlockBytesFor(std::int64_t width) {
    return static_cast<std::uint64_t>(width + 25) * 28;
}

// What a complete run of a width x height picture does, in order.
inline std::vector<Event> CompleteRun(std::int32_t width, std::int32_t height) {
    std::vector<Event> events;
    const auto last = static_cast<std::int64_t>(height) - 1;
    events.push_back({Kind::Acquire, static_cast<std::int64_t>(BlockBytesFor(width))});
    events.push_back({Kind::Read, 0});
    for (std::int64_t i = 0; i < height; ++i) {
        if (i % 5 == 0) events.push_back({Kind::Progress, i * 100 / height});
        events.push_back({Kind::Read, i});
        events.push_back({Kind::Read, i + 1 > last ? last : i + 1});
        events.push_back({Kind::Write, i});
    }
    events.push_back({Kind::Release, 0});
    events.push_back({Kind::End, 0});
    return events;
}

class Host {
public:
    // `source` holds width * height * 3 bytes; without one the host holds no
    // picture, and any callback is a fault.
    Host(std::int32_t width, std::int32_t height, const std::uint8_t* source)
        : width_(width), height_(height), image_{width, height} {
        if (source != nullptr) {
            pictureBytes_ = static_cast<std::size_t>(width) * height * 3;
            source_.reset(new std::uint8_t[pictureBytes_]);
            result_.reset(new std::uint8_t[pictureBytes_]);
            std::memcpy(source_.get(), source, pictureBytes_);
            std::memset(result_.get(), 0xEE, pictureBytes_);
            written_.assign(static_cast<std::size_t>(height), false);
        }
    }
    ~Host() { std::free(block_); }
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The environment grants a block only when allowed to.
    void AllowBlock(bool allow) { allowBlock_ = allow; }
    // From inside the first read: width x 10 and height + 5.
    void GrowDescriptorDuringRun(bool grow) { growDescriptor_ = grow; }

    std::int32_t Run(FilterParams& record, const char* settingsDir) {
        current_ = this;
        RowProc writer = &Host::Write;
        RowProc reader = &Host::Read;
        const RunEnvironment environment = {&Host::Acquire, &Host::Release, &Host::Send, this};
        const std::int32_t result = RunFilter(record, &image_, &writer, &reader, settingsDir, environment);
        current_ = nullptr;
        Require(block_ == nullptr, "the run kept its scratch block");
        CheckRowsDoNotOverlap();
        return result;
    }

    const std::vector<Event>& events() const { return events_; }
    const std::uint8_t* result() const { return result_.get(); }
    std::size_t pictureBytes() const { return pictureBytes_; }

private:
    static std::int32_t Read(std::int32_t row, std::int32_t first, std::int32_t last,
                             void* pixels, std::int32_t fifth) {
        current_->Transfer(Kind::Read, row, first, last, pixels, fifth);
        return 0;
    }
    static std::int32_t Write(std::int32_t row, std::int32_t first, std::int32_t last,
                              void* pixels, std::int32_t fifth) {
        current_->Transfer(Kind::Write, row, first, last, pixels, fifth);
        return 0;
    }

    static void* Acquire(void* context, std::uint64_t bytes) {
        auto* host = static_cast<Host*>(context);
        Require(host->block_ == nullptr, "a second block while one is held");
        host->events_.push_back({Kind::Acquire, static_cast<std::int64_t>(bytes)});
        if (!host->allowBlock_) return nullptr;
        // Exactly the size asked for, so that the sanitizer sees any byte
        // beyond it.
        host->block_ = static_cast<std::uint8_t*>(std::calloc(1, static_cast<std::size_t>(bytes)));
        host->blockBytes_ = bytes;
        return host->block_;
    }

    static void Release(void* context, void* block) {
        auto* host = static_cast<Host*>(context);
        Require(block != nullptr && block == host->block_, "released a block it was not given");
        std::free(host->block_);
        host->block_ = nullptr;
        host->events_.push_back({Kind::Release, 0});
    }

    static void Send(void* context, std::int32_t code, std::int32_t percent) {
        auto* host = static_cast<Host*>(context);
        if (code == kProgressStep) {
            Require(percent >= 0 && percent <= 99, "progress outside 0..99");
            host->events_.push_back({Kind::Progress, percent});
        } else {
            Require(code == kProgressEnd && percent == 0, "unknown message");
            host->events_.push_back({Kind::End, 0});
        }
    }

    void Transfer(Kind kind, std::int32_t row, std::int32_t first, std::int32_t last,
                  void* pixels, std::int32_t fifth) {
        Require(source_ != nullptr, "a callback for a picture that cannot run");
        Require(block_ != nullptr, "a callback outside the held block's lifetime");
        Require(first == 0 && last == width_ - 1 && fifth == -1, "callback columns or fifth argument");
        Require(row >= 0 && row < height_, "row outside the picture");
        const auto* bytes = static_cast<std::uint8_t*>(pixels);
        const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
        Require(bytes >= block_ && bytes + rowBytes <= block_ + blockBytes_,
                "pixel buffer not inside the scratch block");
        buffers_.push_back(bytes);
        const std::size_t at = static_cast<std::size_t>(row) * rowBytes;
        if (kind == Kind::Read) {
            Require(!written_[static_cast<std::size_t>(row)], "row read after it was written");
            std::memcpy(pixels, source_.get() + at, rowBytes);
            if (growDescriptor_ && !grown_) {
                grown_ = true;
                image_.width = width_ * 10;
                image_.height = height_ + 5;
            }
        } else {
            Require(!written_[static_cast<std::size_t>(row)], "row written twice");
            written_[static_cast<std::size_t>(row)] = true;
            std::memcpy(result_.get() + at, pixels, rowBytes);
        }
        events_.push_back({kind, row});
    }

    // Two different buffers the run hands over must not share a byte.
    void CheckRowsDoNotOverlap() const {
        std::vector<const std::uint8_t*> distinct;
        for (const std::uint8_t* b : buffers_) {
            bool seen = false;
            for (const std::uint8_t* d : distinct) seen = seen || d == b;
            if (!seen) distinct.push_back(b);
        }
        const auto rowBytes = static_cast<std::ptrdiff_t>(width_) * 3;
        for (std::size_t i = 0; i < distinct.size(); ++i) {
            for (std::size_t j = i + 1; j < distinct.size(); ++j) {
                const std::ptrdiff_t gap = distinct[i] - distinct[j];
                Require(gap >= rowBytes || -gap >= rowBytes, "two row buffers overlap");
            }
        }
    }

    static inline Host* current_ = nullptr;

    std::int32_t width_;
    std::int32_t height_;
    FilterImage image_;
    std::size_t pictureBytes_ = 0;
    std::unique_ptr<std::uint8_t[]> source_;
    std::unique_ptr<std::uint8_t[]> result_;
    std::vector<bool> written_;
    bool allowBlock_ = true;
    bool growDescriptor_ = false;
    bool grown_ = false;
    std::uint8_t* block_ = nullptr;
    std::uint64_t blockBytes_ = 0;
    std::vector<const std::uint8_t*> buffers_;
    std::vector<Event> events_;
};

}  // namespace checked_host
