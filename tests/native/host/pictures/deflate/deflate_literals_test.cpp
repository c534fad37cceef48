// The Huffman-only deflate blocks: they inflate with zlib and libdeflate
// alike to the data, for every kind of byte counts, the deepest trees too,
// whose code lengths must be limited to what deflate stores.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <random>

#include "host/pictures/deflate/deflate_format.h"
#include "host/pictures/deflate/deflate_literals.h"
#include "host/pictures/deflate/zlib_owners.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;
namespace deflate = kzhost::deflate;

Bytes Inflate(const Bytes& data, std::size_t size) {
    Bytes out(size + 1);
    kzhost::InflateStream s(-deflate::kWindowBits);
    EXPECT_TRUE(s.ready());
    s->next_in = const_cast<Bytef*>(data.data());
    s->avail_in = static_cast<uInt>(data.size());
    s->next_out = out.data();
    s->avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(s.get(), Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(s->avail_in, 0u);
    out.resize(s->total_out);
    return out;
}

Bytes LibdeflateInflate(const Bytes& data, std::size_t size) {
    Bytes out(size);
    const kzhost::UniqueDecompressor d(libdeflate_alloc_decompressor());
    std::size_t in = 0, made = 0;
    EXPECT_EQ(libdeflate_deflate_decompress_ex(d.get(), data.data(), data.size(), out.data(), out.size(), &in, &made),
              LIBDEFLATE_SUCCESS);
    EXPECT_EQ(in, data.size());
    out.resize(made);
    return out;
}

// The depth of the Huffman tree of these counts, unlimited: the lightest
// two joined, over and over.
int UnlimitedDepth(std::vector<std::uint64_t> counts) {
    struct Tree {
        std::uint64_t weight;
        int depth;
    };
    std::vector<Tree> trees;
    for (std::uint64_t c : counts) {
        if (c > 0) trees.push_back({c, 0});
    }
    while (trees.size() > 1) {
        std::sort(trees.begin(), trees.end(), [](const Tree& a, const Tree& b) { return a.weight > b.weight; });
        const Tree a = trees.back();
        trees.pop_back();
        const Tree b = trees.back();
        trees.pop_back();
        trees.push_back({a.weight + b.weight, std::max(a.depth, b.depth) + 1});
    }
    return trees.empty() ? 0 : trees[0].depth;
}

TEST(DeflateLiterals, InflatesToTheDataWithZlibAndLibdeflateForEveryKindOfByteCounts) {
    struct Case {
        const char* name;
        std::function<std::uint8_t(std::size_t)> byte;
        std::size_t size;
    };
    std::mt19937 random(5);
    Bytes noise(300000);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    // Counts that grow like Fibonacci's numbers give the deepest Huffman
    // tree: 22 values, 1, 1, 2, 3, 5, ... of each, in one block (below 64
    // KiB), shuffled. Unlimited, the code would be deeper than deflate's
    // longest, so the lengths must be limited.
    Bytes fibonacci;
    {
        std::vector<std::uint64_t> counts(deflate::kEndOfBlock + 1, 0);
        counts[deflate::kEndOfBlock] = 1;  // each block ends once
        std::uint64_t a = 1, b = 1;
        for (int v = 0; v < 22; ++v) {
            fibonacci.insert(fibonacci.end(), static_cast<std::size_t>(a), static_cast<std::uint8_t>(v * 11));
            counts[static_cast<std::size_t>(v * 11)] = a;
            const std::uint64_t c = a + b;
            a = b;
            b = c;
        }
        ASSERT_LT(fibonacci.size(), std::size_t{64} << 10);
        ASSERT_GT(UnlimitedDepth(counts), deflate::kMaxCodeBits);
        std::shuffle(fibonacci.begin(), fibonacci.end(), std::mt19937(8));
    }
    const Case cases[] = {
        {"one byte", [](std::size_t) { return std::uint8_t{7}; }, 1},
        {"one value", [](std::size_t) { return std::uint8_t{0}; }, 100000},
        {"two values", [](std::size_t i) { return static_cast<std::uint8_t>(i % 3 == 0 ? 255 : 0); }, 70000},
        {"every value", [](std::size_t i) { return static_cast<std::uint8_t>(i * 37); }, 65536},
        {"noise over several blocks", [&](std::size_t i) { return noise[i]; }, noise.size()},
        {"Fibonacci counts", [&](std::size_t i) { return fibonacci[i]; }, fibonacci.size()},
    };
    for (const Case& c : cases) {
        Bytes data(c.size);
        for (std::size_t i = 0; i < c.size; ++i) data[i] = c.byte(i);
        for (bool last : {false, true}) {
            Bytes out;
            kzhost::DeflateLiterals(data.data(), data.size(), last, out);
            if (!last) {
                // A sync flush's end, so that another piece can follow.
                ASSERT_GE(out.size(), 4u);
                EXPECT_EQ(Bytes(out.end() - 4, out.end()),
                          Bytes(std::begin(deflate::kSyncFlushEnd), std::end(deflate::kSyncFlushEnd)))
                    << c.name;
                out.insert(out.end(), std::begin(deflate::kEmptyFinalBlock), std::end(deflate::kEmptyFinalBlock));
            }
            EXPECT_EQ(Inflate(out, data.size()), data) << c.name << (last ? ", last" : "");
            EXPECT_EQ(LibdeflateInflate(out, data.size()), data) << c.name << (last ? ", last" : "");
        }
    }
}

}  // namespace
