#pragma once
// The sizes a picture may have: what the plug-in interface takes and the
// caller's limit, checked on the header's size before any pixel memory is
// taken. Plain C++.
#include <cstdint>
#include <string>

#include "host/pictures/picture_types.h"

namespace kzhost {

// The plug-in's scratch block, (width + 25) * 28 bytes, and its per-cent
// arithmetic, row * 100, must stay within signed 32 bits.
constexpr std::int64_t kMaxPictureWidth = 2147483647 / 28 - 25;  // 76,695,819
constexpr std::int64_t kMaxPictureHeight = 2147483647 / 100;     // 21,474,836

// "26754 × 26754 pixels (715.8 megapixels)", UTF-8.
std::string DescribePictureSize(std::int64_t width, std::int64_t height);

// Throws a PictureError that says the size and the limit it breaks.
void CheckPictureSize(std::int64_t width, std::int64_t height, const DecodeLimits& limits);

}  // namespace kzhost
