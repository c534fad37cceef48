// The Huffman-only deflate blocks on arbitrary byte counts: data of one
// symbol, of all 256, and of counts that grow exponentially (the deepest
// trees, whose code lengths past 15 bits must be limited), up to a few
// kilobytes so that a run goes deep (several blocks are the unit tests').
// Each piece must inflate with zlib and libdeflate to the data, a piece
// that is not the last must end as a sync flush does, and the estimate of
// a last piece must be what the blocks' symbols take.
//
// Input: a flags byte, then pairs (value, count exponent): `value` repeated
// about 2^exponent times; or, with flag bit 1, the bytes as they are. Flag
// bit 2: the piece is the last of its stream.
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/pictures/deflate/deflate_format.h"
#include "host/pictures/deflate/deflate_literals.h"
#include "host/pictures/deflate/zlib_owners.h"
#include "fuzz/require.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Counts growing as Fibonacci's past 15-bit codes fit in this.
constexpr std::size_t kMostBytes = 6 << 10;


Bytes Data(const std::uint8_t* data, std::size_t size, bool asIs) {
    if (asIs) return Bytes(data, data + std::min(size, kMostBytes));
    Bytes out;
    for (std::size_t i = 0; i + 1 < size && out.size() < kMostBytes; i += 2) {
        const unsigned exponent = data[i + 1] % 13;
        const std::size_t count = (std::size_t{1} << exponent) + (data[i + 1] >> 5);
        out.insert(out.end(), std::min(count, kMostBytes - out.size()), data[i]);
    }
    return out;
}

Bytes ZlibInflate(const Bytes& deflate, std::size_t size) {
    Bytes out(size + 1);
    kzhost::InflateStream s(-kzhost::deflate::kWindowBits);
    REQUIRE(s.ready());
    s->next_in = const_cast<Bytef*>(deflate.data());
    s->avail_in = static_cast<uInt>(deflate.size());
    s->next_out = out.data();
    s->avail_out = static_cast<uInt>(out.size());
    REQUIRE(inflate(s.get(), Z_FINISH) == Z_STREAM_END);
    REQUIRE(s->avail_in == 0);
    out.resize(s->total_out);
    return out;
}

Bytes LibdeflateInflate(const Bytes& deflate, std::size_t size) {
    Bytes out(size);
    const kzhost::UniqueDecompressor d(libdeflate_alloc_decompressor());
    REQUIRE(d != nullptr);
    std::size_t in = 0, made = 0;
    const libdeflate_result result =
        libdeflate_deflate_decompress_ex(d.get(), deflate.data(), deflate.size(), out.data(), out.size(), &in, &made);
    REQUIRE(result == LIBDEFLATE_SUCCESS && in == deflate.size() && made == size);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Bytes input = Data(data + 1, size - 1, data[0] & 2);
    const bool last = (data[0] & 4) != 0;
    Bytes out = {0xAB};  // bytes already in the vector stay
    kzhost::DeflateLiterals(input.data(), input.size(), last, out);
    REQUIRE(out.size() >= 2 && out[0] == 0xAB);
    out.erase(out.begin());
    if (!last) {
        // A sync flush's end: an empty stored block, byte aligned.
        REQUIRE(out.size() >= 5);
        REQUIRE(std::equal(out.end() - 4, out.end(), std::begin(kzhost::deflate::kSyncFlushEnd)));
        out.insert(out.end(), std::begin(kzhost::deflate::kEmptyFinalBlock), std::end(kzhost::deflate::kEmptyFinalBlock));
    }
    REQUIRE(ZlibInflate(out, input.size()) == input);
    REQUIRE(LibdeflateInflate(out, input.size()) == input);
    if (last) {
        // The estimate counts the symbols' bits alone: below the blocks,
        // above them less the code tables (at most ~300 bytes a block)
        // and the ends.
        const double estimate = kzhost::DeflateLiteralsSize(input.data(), input.size());
        const double blocks = std::ceil(static_cast<double>(input.size() + 1) / 65536.0);
        REQUIRE(estimate <= static_cast<double>(out.size()));
        REQUIRE(estimate + blocks * 320 + 8 >= static_cast<double>(out.size()));
    }
    return 0;
}
