#pragma once
// The one stop of a decode that is no longer wanted: set as its picture
// goes, it ends the decode at its next read of the file or its next rows,
// whichever comes first (a bottom-up BMP or an interlaced PNG tells no rows
// before its end), by throwing DecodeStopped through the reader, which
// only the decoding thread catches. Plain C++.
#include <atomic>

namespace kzhost {

struct DecodeStopped {};

class DecodeStop {
public:
    void Stop() { stopped_.store(true); }
    // Throws DecodeStopped once stopped.
    void Check() const {
        if (stopped_.load(std::memory_order_relaxed)) throw DecodeStopped{};
    }

private:
    std::atomic<bool> stopped_{false};
};

}  // namespace kzhost
