#pragma once
// A JPEG marker segment as the tests build one into a file: FF, the
// marker, the length (big-endian, counting its own two bytes) and the
// payload. For the native and the Windows tests of what a JPEG carries.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace test_jpeg {

inline std::vector<std::uint8_t> Segment(std::uint8_t marker, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> out(payload.size() + 4);
    out[0] = 0xFF;
    out[1] = marker;
    out[2] = static_cast<std::uint8_t>((payload.size() + 2) >> 8);
    out[3] = static_cast<std::uint8_t>(payload.size() + 2);
    std::copy(payload.begin(), payload.end(), out.begin() + 4);
    return out;
}

}  // namespace test_jpeg
