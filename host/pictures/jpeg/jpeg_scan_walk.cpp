#include "host/pictures/jpeg/jpeg_scan_walk.h"

#include <cstddef>
#include <cstring>

namespace kzhost {
namespace {

constexpr std::uint8_t kSos = 0xDA, kEoi = 0xD9, kSoi = 0xD8, kTem = 0x01;

bool IsRestart(std::uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }

// The file's bytes in turn from an offset, a piece at a time.
class Bytes {
public:
    Bytes(ByteReader& bytes, std::uint64_t from) : bytes_(bytes) { bytes_.Seek(from); }

    // The next byte; false at the file's end.
    bool Next(std::uint8_t& byte) {
        if (!Have()) return false;
        byte = *data_++;
        --count_;
        return true;
    }
    // On to the next 0xFF, which is left to Next; false at the file's end.
    bool ToNextFf() {
        while (Have()) {
            const void* ff = std::memchr(data_, 0xFF, count_);
            if (ff != nullptr) {
                count_ -= static_cast<std::size_t>(static_cast<const std::uint8_t*>(ff) - data_);
                data_ = static_cast<const std::uint8_t*>(ff);
                return true;
            }
            count_ = 0;
        }
        return false;
    }
    // Past `skip` bytes; false when the file ends first.
    bool Skip(std::uint64_t skip) {
        if (skip <= count_) {
            data_ += skip;
            count_ -= static_cast<std::size_t>(skip);
            return true;
        }
        const std::uint64_t beyond = skip - count_;
        count_ = 0;
        if (beyond > bytes_.size() - bytes_.offset()) return false;
        bytes_.Seek(bytes_.offset() + beyond);
        return true;
    }

private:
    bool Have() {
        if (count_ > 0) return true;
        if (bytes_.offset() >= bytes_.size()) return false;
        count_ = bytes_.Take(data_, static_cast<std::size_t>(bytes_.size() - bytes_.offset()));
        return true;
    }

    ByteReader& bytes_;
    const std::uint8_t* data_ = nullptr;
    std::size_t count_ = 0;
};

// The marker after coded data: the next 0xFF not followed by a stuffed 0 or
// a restart marker (fill bytes 0xFF may come before it); 0 at the file's end.
std::uint8_t MarkerAfterData(Bytes& in) {
    for (;;) {
        std::uint8_t byte = 0;
        if (!in.ToNextFf() || !in.Next(byte)) return 0;
        do {
            if (!in.Next(byte)) return 0;
        } while (byte == 0xFF);
        if (byte != 0 && !IsRestart(byte)) return byte;
    }
}

// The marker between segments: fill bytes 0xFF, then the marker; 0 when
// anything else comes (damage) or the file ends.
std::uint8_t MarkerBetweenSegments(Bytes& in) {
    std::uint8_t byte = 0;
    if (!in.Next(byte) || byte != 0xFF) return 0;
    do {
        if (!in.Next(byte)) return 0;
    } while (byte == 0xFF);
    return byte;
}

}  // namespace

int CountJpegScansAfter(ByteReader& bytes, std::uint64_t from, int most) {
    Bytes in(bytes, from);
    int scans = 0;
    std::uint8_t marker = MarkerAfterData(in);
    for (;;) {
        if (marker == 0 || marker == kEoi || marker == kSoi) return scans;
        if (marker != kTem && !IsRestart(marker)) {
            std::uint8_t high = 0, low = 0;
            if (!in.Next(high) || !in.Next(low)) return scans;
            const unsigned length = static_cast<unsigned>(high) << 8 | low;
            if (length < 2 || !in.Skip(length - 2)) return scans;
        }
        if (marker == kSos) {
            if (++scans > most) return scans;
            marker = MarkerAfterData(in);
        } else {
            marker = MarkerBetweenSegments(in);
        }
    }
}

std::uint64_t CountJpegBytesBeforeMarker(ByteReader& bytes, std::uint64_t from, std::uint8_t& marker) {
    Bytes in(bytes, from);
    std::uint64_t count = 0;
    marker = 0;
    std::uint8_t byte = 0;
    for (;;) {
        if (!in.Next(byte)) return count;
        while (byte != 0xFF) {
            ++count;
            if (!in.Next(byte)) return count;
        }
        do {
            if (!in.Next(byte)) return count;
        } while (byte == 0xFF);
        if (byte != 0) {
            marker = byte;
            return count;
        }
        count += 2;
    }
}

}  // namespace kzhost
