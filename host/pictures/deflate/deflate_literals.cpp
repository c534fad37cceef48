#include "host/pictures/deflate/deflate_literals.h"

#include <algorithm>
#include <cstring>

namespace kzhost {
namespace {

// Bytes per block: each block's code fits the data it codes; 64 KiB is
// where zlib's own Huffman-only blocks end at its largest memory level.
constexpr std::size_t kBlockBytes = 64 << 10;
constexpr int kEndOfBlock = 256;
constexpr int kLiterals = 257;  // bytes and the end of block
constexpr int kMaxBits = 15;
constexpr int kMaxLengthBits = 7;
// The order in which the code lengths' own code lengths are stored.
constexpr int kLengthOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// Bits, least significant first, as deflate packs them.
class dl_Bits {
public:
    explicit dl_Bits(std::vector<std::uint8_t>& out) : out_(out) {}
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
void dl_Lengths(const std::uint32_t* frequencies, int count, int maxBits, std::uint8_t* lengths) {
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
        struct Node {
            std::uint64_t weight;
            int index;  // < count: a symbol; else an inner node
        };
        std::vector<Node> heap;
        std::vector<int> parent(static_cast<std::size_t>(2 * count), -1);
        for (int i = 0; i < count; ++i) {
            if (weight[static_cast<std::size_t>(i)] > 0) heap.push_back({weight[static_cast<std::size_t>(i)], i});
        }
        auto lighter = [](const Node& a, const Node& b) {
            return a.weight != b.weight ? a.weight > b.weight : a.index > b.index;
        };
        std::make_heap(heap.begin(), heap.end(), lighter);
        int next = count;
        while (heap.size() > 1) {
            std::pop_heap(heap.begin(), heap.end(), lighter);
            const Node a = heap.back();
            heap.pop_back();
            std::pop_heap(heap.begin(), heap.end(), lighter);
            const Node b = heap.back();
            heap.pop_back();
            parent[static_cast<std::size_t>(a.index)] = next;
            parent[static_cast<std::size_t>(b.index)] = next;
            heap.push_back({a.weight + b.weight, next++});
            std::push_heap(heap.begin(), heap.end(), lighter);
        }
        int longest = 0;
        for (int i = 0; i < count; ++i) {
            int depth = 0;
            if (weight[static_cast<std::size_t>(i)] > 0) {
                for (int n = i; parent[static_cast<std::size_t>(n)] >= 0; n = parent[static_cast<std::size_t>(n)]) ++depth;
            }
            lengths[i] = static_cast<std::uint8_t>(depth);
            longest = std::max(longest, depth);
        }
        if (longest <= maxBits) return;
        // Too deep: flatten the frequencies and build again.
        for (std::uint64_t& w : weight) {
            if (w > 0) w = (w + 1) / 2;
        }
    }
}

// The canonical codes for the lengths, bit-reversed for deflate's order.
void dl_Codes(const std::uint8_t* lengths, int count, std::uint16_t* codes) {
    int perLength[kMaxBits + 1] = {};
    for (int i = 0; i < count; ++i) ++perLength[lengths[i]];
    perLength[0] = 0;
    int next[kMaxBits + 2] = {};
    int code = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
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
void dl_Count(const std::uint8_t* data, std::size_t size, std::uint32_t* counts) {
    std::uint32_t frequencies[4][kLiterals] = {};
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) {
        ++frequencies[0][data[i]];
        ++frequencies[1][data[i + 1]];
        ++frequencies[2][data[i + 2]];
        ++frequencies[3][data[i + 3]];
    }
    for (; i < size; ++i) ++frequencies[0][data[i]];
    for (int v = 0; v < 256; ++v) counts[v] = frequencies[0][v] + frequencies[1][v] + frequencies[2][v] + frequencies[3][v];
    counts[kEndOfBlock] = 1;
}

// One dynamic block of literals and its end.
void dl_Block(const std::uint8_t* data, std::size_t size, bool final, dl_Bits& bits) {
    std::uint32_t counts[kLiterals];
    dl_Count(data, size, counts);
    std::uint8_t lengths[kLiterals + 2];
    dl_Lengths(counts, kLiterals, kMaxBits, lengths);
    lengths[kLiterals] = lengths[kLiterals + 1] = 1;  // two distance codes, never used
    std::uint16_t codes[kLiterals];
    dl_Codes(lengths, kLiterals, codes);

    // The code lengths of both codes, run-length coded (16: repeat the
    // last 3-6 times, 17: 3-10 zeros, 18: 11-138 zeros).
    struct Run {
        int symbol, extra, extraBits;
    };
    std::vector<Run> runs;
    const int total = kLiterals + 2;
    for (int at = 0; at < total;) {
        const int value = lengths[at];
        int run = 1;
        while (at + run < total && lengths[at + run] == value) ++run;
        at += run;
        if (value == 0) {
            while (run >= 11) {
                const int take = std::min(run, 138);
                runs.push_back({18, take - 11, 7});
                run -= take;
            }
            if (run >= 3) {
                runs.push_back({17, run - 3, 3});
                run = 0;
            }
        } else {
            runs.push_back({value, 0, 0});
            --run;
            while (run >= 3) {
                const int take = std::min(run, 6);
                runs.push_back({16, take - 3, 2});
                run -= take;
            }
        }
        for (; run > 0; --run) runs.push_back({value, 0, 0});
    }
    std::uint32_t lengthFrequencies[19] = {};
    for (const Run& r : runs) ++lengthFrequencies[r.symbol];
    std::uint8_t lengthLengths[19];
    dl_Lengths(lengthFrequencies, 19, kMaxLengthBits, lengthLengths);
    std::uint16_t lengthCodes[19];
    dl_Codes(lengthLengths, 19, lengthCodes);
    int stored = 19;
    while (stored > 4 && lengthLengths[kLengthOrder[stored - 1]] == 0) --stored;

    bits.Put(final ? 1 : 0, 1);
    bits.Put(2, 2);  // dynamic Huffman codes
    bits.Put(kLiterals - 257, 5);
    bits.Put(2 - 1, 5);
    bits.Put(static_cast<std::uint32_t>(stored - 4), 4);
    for (int k = 0; k < stored; ++k) bits.Put(lengthLengths[kLengthOrder[k]], 3);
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
    for (std::size_t at = 0; at < size; at += kBlockBytes) {
        std::uint32_t counts[kLiterals];
        dl_Count(data + at, std::min(kBlockBytes, size - at), counts);
        std::uint8_t lengths[kLiterals];
        dl_Lengths(counts, kLiterals, kMaxBits, lengths);
        for (int v = 0; v < kLiterals; ++v) bits += static_cast<std::uint64_t>(counts[v]) * lengths[v];
    }
    return static_cast<double>(bits) / 8;
}

void DeflateLiterals(const std::uint8_t* data, std::size_t size, bool last, std::vector<std::uint8_t>& out) {
    dl_Bits bits(out);
    std::size_t at = 0;
    do {
        const std::size_t take = std::min(kBlockBytes, size - at);
        dl_Block(data + at, take, last && at + take == size, bits);
        at += take;
    } while (at < size);
    if (!last) {
        // An empty stored block: three header bits, then LEN 0 and NLEN.
        bits.Put(0, 3);
        bits.AlignToByte();
        const std::uint8_t empty[4] = {0x00, 0x00, 0xFF, 0xFF};
        out.insert(out.end(), empty, empty + 4);
    } else {
        bits.AlignToByte();
    }
}

}  // namespace kzhost
