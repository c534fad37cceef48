#pragma once
// A PNG file's picture data, the zlib stream that its IDAT chunks hold,
// inflated in one call into exactly the size its header gives. Plain C++.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/pictures/png_chunks.h"

namespace kzhost {

// Fills `out` with exactly `size` bytes, or throws a PictureError that says
// what is wrong: the stream shorter or longer than `size`, damaged, cut
// before its end or its checksum, asking for a preset dictionary, a wrong
// checksum (adler32), or bytes after the stream.
void InflatePngData(const std::vector<PngChunk>& idat, std::uint8_t* out, std::size_t size);

}  // namespace kzhost
