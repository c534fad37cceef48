// The Huffman-only deflate blocks on arbitrary byte counts: data of one
// symbol, of all 256, of counts that grow exponentially (the deepest trees,
// whose code lengths past 15 bits must be limited), and long enough for
// several blocks. Each piece must inflate with zlib and libdeflate to the
// data, a piece that is not the last must end as a sync flush does, and
// the estimate must be what the blocks' symbols take.
//
// Input: a flags byte, then pairs (value, count exponent): `value` repeated
// about 2^exponent times; or, with flag bit 1, the bytes as they are.
#include <libdeflate.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/pictures/deflate/deflate_literals.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMostBytes = 600000;  // past several 64 KiB blocks

// Names the check that failed, then stops.
#define dlf_Require(condition) dlf_Check(condition, #condition, __LINE__)
void dlf_Check(bool condition, const char* what, int line) {
    if (condition) return;
    std::fprintf(stderr, "check failed at line %d: %s\n", line, what);
    std::abort();
}

Bytes dlf_Data(const std::uint8_t* data, std::size_t size, bool asIs) {
    if (asIs) return Bytes(data, data + size);
    Bytes out;
    for (std::size_t i = 0; i + 1 < size && out.size() < kMostBytes; i += 2) {
        const unsigned exponent = data[i + 1] % 20;
        const std::size_t count = (std::size_t{1} << exponent) + (data[i + 1] >> 5);
        out.insert(out.end(), std::min(count, kMostBytes - out.size()), data[i]);
    }
    return out;
}

Bytes dlf_ZlibInflate(const Bytes& deflate, std::size_t size) {
    Bytes out(size + 1);
    z_stream s{};
    dlf_Require(inflateInit2(&s, -15) == Z_OK);
    s.next_in = const_cast<Bytef*>(deflate.data());
    s.avail_in = static_cast<uInt>(deflate.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    dlf_Require(inflate(&s, Z_FINISH) == Z_STREAM_END);
    dlf_Require(s.avail_in == 0);
    out.resize(s.total_out);
    inflateEnd(&s);
    return out;
}

Bytes dlf_LibdeflateInflate(const Bytes& deflate, std::size_t size) {
    Bytes out(size);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    dlf_Require(d != nullptr);
    std::size_t in = 0, made = 0;
    const libdeflate_result result =
        libdeflate_deflate_decompress_ex(d, deflate.data(), deflate.size(), out.data(), out.size(), &in, &made);
    libdeflate_free_decompressor(d);
    dlf_Require(result == LIBDEFLATE_SUCCESS && in == deflate.size() && made == size);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const Bytes input = dlf_Data(data + 1, size - 1, data[0] & 2);
    for (bool last : {false, true}) {
        Bytes out = {0xAB};  // bytes already in the vector stay
        kzhost::DeflateLiterals(input.data(), input.size(), last, out);
        dlf_Require(out.size() >= 2 && out[0] == 0xAB);
        out.erase(out.begin());
        if (!last) {
            // A sync flush's end: an empty stored block, byte aligned.
            dlf_Require(out.size() >= 5);
            dlf_Require(out[out.size() - 4] == 0 && out[out.size() - 3] == 0 && out[out.size() - 2] == 0xFF &&
                        out[out.size() - 1] == 0xFF);
            const std::uint8_t end[2] = {0x03, 0x00};  // an empty final fixed block
            out.insert(out.end(), end, end + 2);
        }
        dlf_Require(dlf_ZlibInflate(out, input.size()) == input);
        dlf_Require(dlf_LibdeflateInflate(out, input.size()) == input);
        if (last) {
            // The estimate counts the symbols' bits alone: below the blocks,
            // above them less the code tables (at most ~300 bytes a block)
            // and the ends.
            const double estimate = kzhost::DeflateLiteralsSize(input.data(), input.size());
            const double blocks = std::ceil(static_cast<double>(input.size() + 1) / 65536.0);
            dlf_Require(estimate <= static_cast<double>(out.size()));
            dlf_Require(estimate + blocks * 320 + 8 >= static_cast<double>(out.size()));
        }
    }
    return 0;
}
