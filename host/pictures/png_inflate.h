#pragma once
// A PNG file's picture data, the zlib stream that its IDAT chunks hold,
// inflated in one call into exactly the size its header gives. Plain C++.
#include <cstddef>
#include <cstdint>

namespace kzhost {

// The zlib stream of `streamSize` bytes (the IDAT chunks' data joined) into
// exactly `size` bytes at `out`, or a PictureError that says what is wrong:
// the stream shorter or longer than `size`, damaged, cut before its end or
// its checksum, asking for a preset dictionary, a wrong checksum (adler32),
// or bytes after the stream.
void InflatePngData(const std::uint8_t* stream, std::size_t streamSize, std::uint8_t* out, std::size_t size);

}  // namespace kzhost
