#pragma once
// Rows held packed while they wait, lossless: deflate at libdeflate's
// fastest level, which takes an edge picture's mostly zero rows to a
// fraction of their size at little cost. A grey result written as JPEG
// keeps its grey strips so, for a restart in colour. Plain C++.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kzhost {

// `size` bytes packed; throws std::bad_alloc when libdeflate has no memory.
std::vector<std::uint8_t> PackRows(const std::uint8_t* data, std::size_t size);
// Back to exactly `size` bytes; throws a PictureError when they are not.
std::vector<std::uint8_t> UnpackRows(const std::vector<std::uint8_t>& packed, std::size_t size);

}  // namespace kzhost
