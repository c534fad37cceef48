#include "host/pictures/deflate/deflate_literals.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "host/pictures/deflate/deflate_format.h"

namespace kzhost {
namespace {

using namespace deflate;

// Bytes per block (kLiteralsBlockBytes): each block's code fits the data
// it codes; 64 KiB is where zlib's own Huffman-only blocks end at its
// largest memory level.
// The symbols a block codes: the bytes and the end of block, no lengths.
constexpr int kLiterals = kFirstLengthCode;
// Its distance code: two codes of one bit, never used (a code of one
// symbol is not taken by every inflater).
constexpr int kUnusedDistanceCodes = 2;

// Bits, least significant first, as deflate packs them.
class Bits {
public:
    explicit Bits(std::vector<std::uint8_t>& out) : out_(out) {}
    void Put(std::uint32_t bits, int count) {
        buffer_ |= static_cast<std::uint64_t>(bits) << filled_;
        filled_ += count;
        if (filled_ >= 32) {
            const std::size_t at = out_.size();
            out_.resize(at + 4);
            for (int i = 0; i < 4; ++i) out_[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(buffer_ >> (8 * i));
            buffer_ >>= 32;
            filled_ -= 32;
        }
    }
    // The bytes of one block's symbols, with room reserved once.
    void Literals(const std::uint8_t* data, std::size_t size, const std::uint16_t* codes, const std::uint8_t* lengths) {
        std::size_t at = out_.size();
        out_.resize(at + size * 2 + 16);  // at most 15 bits a byte
        std::uint8_t* p = out_.data() + at;
        std::uint64_t buffer = buffer_;
        int filled = filled_;
        for (std::size_t i = 0; i < size; ++i) {
            buffer |= static_cast<std::uint64_t>(codes[data[i]]) << filled;
            filled += lengths[data[i]];
            if (filled >= 48) {
                std::uint64_t word = buffer;
                for (int b = 0; b < 8; ++b) p[b] = static_cast<std::uint8_t>(word >> (8 * b));
                const int whole = filled / 8;
                p += whole;
                buffer = whole == 8 ? 0 : buffer >> (8 * whole);
                filled -= 8 * whole;
            }
        }
        out_.resize(static_cast<std::size_t>(p - out_.data()));
        buffer_ = buffer;
        filled_ = filled;
        // Whole bytes back into the vector, so that Put's invariant holds.
        while (filled_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(buffer_));
            buffer_ >>= 8;
            filled_ -= 8;
        }
    }
    void AlignToByte() {
        while (filled_ > 0) {
            out_.push_back(static_cast<std::uint8_t>(buffer_));
            buffer_ >>= 8;
            filled_ = filled_ > 8 ? filled_ - 8 : 0;
        }
        buffer_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t buffer_ = 0;
    int filled_ = 0;  // bits in buffer_, below 32 between calls
};

// Huffman code lengths for `count` symbols of the given frequencies, none
// longer than `maxBits`; a symbol of frequency 0 gets no code. At least two
// symbols get one, as every inflater takes.
void Lengths(const std::uint32_t* frequencies, int count, int maxBits, std::uint8_t* lengths) {
    std::vector<std::uint64_t> weight(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) weight[static_cast<std::size_t>(i)] = frequencies[i];
    int used = 0;
    for (int i = 0; i < count; ++i) used += weight[static_cast<std::size_t>(i)] > 0;
    for (int i = 0; used < 2 && i < count; ++i) {
        if (weight[static_cast<std::size_t>(i)] == 0) {
            weight[static_cast<std::size_t>(i)] = 1;
            ++used;
        }
    }
    for (;;) {
        // The two lightest trees joined, over and over; the leaves' depths
        // are the lengths. Ties broken by index: the same code every time.
        // The joined trees come in order of weight (and of index), so the
        // lightest is the first of the leaves, sorted once, or of them.
        struct Node {
            std::uint64_t weight;
            int index;  // < count: a symbol; else an inner node
        };
        const auto lighter = [](const Node& a, const Node& b) {
            return a.weight != b.weight ? a.weight < b.weight : a.index < b.index;
        };
        std::vector<Node> leaves;
        for (int i = 0; i < count; ++i) {
            if (weight[static_cast<std::size_t>(i)] > 0) leaves.push_back({weight[static_cast<std::size_t>(i)], i});
        }
        std::sort(leaves.begin(), leaves.end(), lighter);
        std::vector<Node> joined;
        joined.reserve(leaves.size());
        std::vector<int> parent(static_cast<std::size_t>(2 * count), -1);
        std::size_t leaf = 0, inner = 0;
        const auto lightest = [&]() {
            if (inner < joined.size() && (leaf == leaves.size() || lighter(joined[inner], leaves[leaf]))) {
                return joined[inner++];
            }
            return leaves[leaf++];
        };
        int next = count;
        while (leaves.size() - leaf + joined.size() - inner > 1) {
            const Node a = lightest();
            const Node b = lightest();
            parent[static_cast<std::size_t>(a.index)] = next;
            parent[static_cast<std::size_t>(b.index)] = next;
            joined.push_back({a.weight + b.weight, next++});
        }
        // A node's parent comes after it: depths from the root down.
        std::vector<int> depth(static_cast<std::size_t>(2 * count), 0);
        for (int n = next - 2; n >= 0; --n) {
            const int up = parent[static_cast<std::size_t>(n)];
            if (up >= 0) depth[static_cast<std::size_t>(n)] = depth[static_cast<std::size_t>(up)] + 1;
        }
        int longest = 0;
        for (int i = 0; i < count; ++i) {
            const int length = weight[static_cast<std::size_t>(i)] > 0 ? depth[static_cast<std::size_t>(i)] : 0;
            lengths[i] = static_cast<std::uint8_t>(length);
            longest = std::max(longest, length);
        }
        if (longest <= maxBits) return;
        // Too deep: flatten the frequencies and build again.
        for (std::uint64_t& w : weight) {
            if (w > 0) w = (w + 1) / 2;
        }
    }
}

// The canonical codes for the lengths, bit-reversed for deflate's order.
void Codes(const std::uint8_t* lengths, int count, std::uint16_t* codes) {
    int perLength[kMaxCodeBits + 1] = {};
    for (int i = 0; i < count; ++i) ++perLength[lengths[i]];
    perLength[0] = 0;
    int next[kMaxCodeBits + 2] = {};
    int code = 0;
    for (int bits = 1; bits <= kMaxCodeBits; ++bits) {
        code = (code + perLength[bits - 1]) << 1;
        next[bits] = code;
    }
    for (int i = 0; i < count; ++i) {
        const int length = lengths[i];
        if (length == 0) {
            codes[i] = 0;
            continue;
        }
        int value = next[length]++, reversed = 0;
        for (int b = 0; b < length; ++b, value >>= 1) reversed = reversed << 1 | (value & 1);
        codes[i] = static_cast<std::uint16_t>(reversed);
    }
}

// The counts of each byte value in a block, and the end of block once.
void Count(const std::uint8_t* data, std::size_t size, std::uint32_t* counts) {
    std::uint32_t frequencies[4][kLiterals] = {};
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        ++frequencies[0][data[i]];
        ++frequencies[1][data[i + 1]];
        ++frequencies[2][data[i + 2]];
        ++frequencies[3][data[i + 3]];
    }
    for (; i < size; ++i) ++frequencies[0][data[i]];
    for (int v = 0; v < kEndOfBlock; ++v) counts[v] = frequencies[0][v] + frequencies[1][v] + frequencies[2][v] + frequencies[3][v];
    counts[kEndOfBlock] = 1;
}

// One dynamic block of literals and its end.
void Block(const std::uint8_t* data, std::size_t size, bool final, Bits& bits) {
    std::uint32_t counts[kLiterals];
    Count(data, size, counts);
    std::uint8_t lengths[kLiterals + kUnusedDistanceCodes];
    Lengths(counts, kLiterals, kMaxCodeBits, lengths);
    for (int d = 0; d < kUnusedDistanceCodes; ++d) lengths[kLiterals + d] = 1;
    std::uint16_t codes[kLiterals];
    Codes(lengths, kLiterals, codes);

    // The code lengths of both codes, run-length coded (kRepeatLast: the
    // last 3-6 times, kRepeatZeros: 3-10 zeros, kRepeatManyZeros: 11-138).
    struct Run {
        int symbol, extra, extraBits;
    };
    std::vector<Run> runs;
    const int total = kLiterals + kUnusedDistanceCodes;
    for (int at = 0; at < total;) {
        const int value = lengths[at];
        int run = 1;
        while (at + run < total && lengths[at + run] == value) ++run;
        at += run;
        if (value == 0) {
            while (run >= 11) {
                const int take = std::min(run, 138);
                runs.push_back({kRepeatManyZeros, take - 11, 7});
                run -= take;
            }
            if (run >= 3) {
                runs.push_back({kRepeatZeros, run - 3, 3});
                run = 0;
            }
        } else {
            runs.push_back({value, 0, 0});
            --run;
            while (run >= 3) {
                const int take = std::min(run, 6);
                runs.push_back({kRepeatLast, take - 3, 2});
                run -= take;
            }
        }
        for (; run > 0; --run) runs.push_back({value, 0, 0});
    }
    std::uint32_t lengthFrequencies[kLengthCodes] = {};
    for (const Run& r : runs) ++lengthFrequencies[r.symbol];
    std::uint8_t lengthLengths[kLengthCodes];
    Lengths(lengthFrequencies, kLengthCodes, kMaxLengthCodeBits, lengthLengths);
    std::uint16_t lengthCodes[kLengthCodes];
    Codes(lengthLengths, kLengthCodes, lengthCodes);
    int stored = kLengthCodes;
    while (stored > kFewestStoredLengths && lengthLengths[kLengthOrder[stored - 1]] == 0) --stored;

    bits.Put(final ? 1 : 0, 1);
    bits.Put(kDynamic, 2);
    bits.Put(kLiterals - kFirstLengthCode, 5);
    bits.Put(kUnusedDistanceCodes - kFewestDistanceCodes, 5);
    bits.Put(static_cast<std::uint32_t>(stored - kFewestStoredLengths), 4);
    for (int k = 0; k < stored; ++k) bits.Put(lengthLengths[kLengthOrder[k]], kLengthBits);
    for (const Run& r : runs) {
        bits.Put(lengthCodes[r.symbol], lengthLengths[r.symbol]);
        if (r.extraBits > 0) bits.Put(static_cast<std::uint32_t>(r.extra), r.extraBits);
    }
    bits.Literals(data, size, codes, lengths);
    bits.Put(codes[kEndOfBlock], lengths[kEndOfBlock]);
}

}  // namespace

double DeflateLiteralsSize(const std::uint8_t* data, std::size_t size) {
    std::uint64_t bits = 0;
    for (std::size_t at = 0; at < size; at += kLiteralsBlockBytes) {
        std::uint32_t counts[kLiterals];
        Count(data + at, std::min(kLiteralsBlockBytes, size - at), counts);
        std::uint8_t lengths[kLiterals];
        Lengths(counts, kLiterals, kMaxCodeBits, lengths);
        for (int v = 0; v < kLiterals; ++v) bits += static_cast<std::uint64_t>(counts[v]) * lengths[v];
    }
    return static_cast<double>(bits) / 8;
}

void DeflateLiterals(const std::uint8_t* data, std::size_t size, bool last, std::vector<std::uint8_t>& out) {
    Bits bits(out);
    std::size_t at = 0;
    do {
        const std::size_t take = std::min(kLiteralsBlockBytes, size - at);
        Block(data + at, take, last && at + take == size, bits);
        at += take;
    } while (at < size);
    if (!last) {
        // An empty stored block: three header bits, then LEN 0 and NLEN.
        bits.Put(kStored, 3);
        bits.AlignToByte();
        out.insert(out.end(), std::begin(kSyncFlushEnd), std::end(kSyncFlushEnd));
    } else {
        bits.AlignToByte();
    }
}

}  // namespace kzhost
