#pragma once
// Deflate blocks that code bytes as literals only, each block with its own
// Huffman code (RFC 1951, dynamic blocks): what zlib's Z_HUFFMAN_ONLY
// writes, at several times its speed, for data where LZ77 finds nothing
// worth a match (a filter's noisy result). Plain C++.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kzhost {

// The bytes of data each block codes (the last block of a call fewer).
constexpr std::size_t kLiteralsBlockBytes = 64 << 10;

// `data` appended to `out` as deflate blocks. `last`: the final block of the
// stream, padded to a byte; otherwise an empty stored block follows, as a
// zlib sync flush ends, so that another piece of the stream can follow.
void DeflateLiterals(const std::uint8_t* data, std::size_t size, bool last, std::vector<std::uint8_t>& out);

// About the bytes DeflateLiterals makes of `data` (the blocks' symbols,
// without their code tables), without making them: the sum of each
// block's, each a whole number of eighths.
double DeflateLiteralsSize(const std::uint8_t* data, std::size_t size);

}  // namespace kzhost
