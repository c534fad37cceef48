#pragma once
// The sizes a picture may have: what the plug-in interface takes (its
// scratch block and per-cent arithmetic, kMaxRunWidth and kMaxRunHeight) and
// the caller's limit, checked on the header's size before any pixel memory
// is taken. Plain C++.
#include <cstdint>

#include "host/pictures/picture_types.h"
#include "interface/run_arithmetic.h"

namespace kzhost {

// Throws a PictureError that says the size and the limit it breaks.
void CheckPictureSize(std::int64_t width, std::int64_t height, const DecodeLimits& limits);

}  // namespace kzhost
