// One output row of the 3x3 convolution, through the dispatching entry and
// the scalar reference alike: the arithmetic (division, bias, clamps, the
// byte switches by their offsets in the record), which neighbour each weight
// sees, the replicated end pixels, and records whose sums leave 32 bits.
// Every buffer is exactly as large as the contract says, fenced by guard
// bytes (poisoned under AddressSanitizer) so that any access outside it is
// caught.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "filter/convolve_row.h"
#include "settings/filter_params.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with a predefined macro, Clang through __has_feature. CR_ASAN
// stands for either, so the rest of the code tests a single name.
#define CR_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in an #if of its own because a preprocessor without __has_feature could
// not parse the call, even behind a defined() check on the same line.
#define CR_ASAN 1
#endif
#endif
#if defined(CR_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Heap bytes of an exact size between two fences. Each buffer gets its own
// fence byte, so that bytes copied from one fence into another still show.
class GuardedBytes {
public:
    // The whole storage starts out as fence bytes, then the payload between the fences is
    // overwritten with `fill`. Poisoning comes last, once the buffer has its starting contents. A
    // size of 0 is allowed and leaves the two fences touching.
    explicit GuardedBytes(std::size_t size, std::uint8_t fill)
        : fenceByte_(NextFenceByte()), storage_(kFence + size + kFence, fenceByte_), size_(size) {
        std::fill(data(), data() + size_, fill);
        SetFencesPoisoned(true);
    }
    // The poison is lifted before the vector releases its storage, so that no hand-poisoned bytes
    // go back to the allocator.
    ~GuardedBytes() { SetFencesPoisoned(false); }
    // A copy would have to read the poisoned fences, and its own storage would start without
    // poison, so copying is ruled out.
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    // With a size of 0 this points at the first byte of the back fence, so even a one-byte access
    // through it lands in a fence.
    std::uint8_t* data() { return storage_.data() + kFence; }
    std::vector<std::uint8_t> Contents() const {
        return {storage_.begin() + kFence, storage_.begin() + kFence + size_};
    }
    // Counting reads the fences themselves, so the poison has to come off first and go back on
    // afterwards; that is also why the method is not const. Without AddressSanitizer this
    // comparison is the only check: it shows a write that changed a fence byte, but not a read.
    bool FencesIntact() {
        SetFencesPoisoned(false);
        const bool intact =
            std::count(storage_.begin(), storage_.begin() + kFence, fenceByte_) == kFence &&
            std::count(storage_.end() - kFence, storage_.end(), fenceByte_) == kFence;
        SetFencesPoisoned(true);
        return intact;
    }

private:
    // Signed, because it is compared with the result of std::count, which is a signed difference
    // type.
    static constexpr std::ptrdiff_t kFence = 64;
    // Steps through the 16 values 0xA0 to 0xAF: the first call returns 0xA1, and 0xAF is followed
    // by 0xA0. The seven buffers that Convolve holds at once therefore all have different fence
    // bytes.
    static std::uint8_t NextFenceByte() {
        static std::uint8_t next = 0xA0;
        next = static_cast<std::uint8_t>(next == 0xAF ? 0xA0 : next + 1);
        return next;
    }

    // Switches both fences together and leaves the payload accessible throughout. In a build
    // without AddressSanitizer it does nothing, and the fence values alone do the guarding.
    void SetFencesPoisoned(bool poisoned) {
#if defined(CR_ASAN)
        std::uint8_t* front = storage_.data();
        std::uint8_t* back = storage_.data() + kFence + size_;
        if (poisoned) {
            ASAN_POISON_MEMORY_REGION(front, kFence);
            ASAN_POISON_MEMORY_REGION(back, kFence);
        } else {
            ASAN_UNPOISON_MEMORY_REGION(front, kFence);
            ASAN_UNPOISON_MEMORY_REGION(back, kFence);
        }
#else
        (void)poisoned;
#endif
    }

    // Must stay declared before storage_: members are initialised in declaration order, and
    // storage_ is filled with this byte.
    std::uint8_t fenceByte_;
    std::vector<std::uint8_t> storage_;
    std::size_t size_;
};

using ConvolveFn = void (*)(std::uint8_t*, const std::uint8_t*, const std::uint8_t*,
                            const std::uint8_t*, std::uint8_t*, std::uint8_t*, std::uint8_t*,
                            std::int32_t, const FilterParams*);

// Tests loop over both entries with the same expected bytes, so the two are held to the same
// results without being compared with each other. The name goes into the failure messages.
struct Path {
    const char* name;
    ConvolveFn convolve;
};
const Path kPaths[] = {{"ConvolveRow", &ConvolveRow}, {"ConvolveRowScalar", &ConvolveRowScalar}};

// The record as the settings file lays it out: weights column by column at
// 0..32, bias at 36, divisor at 40, then the switches at 44 (byte 2), 48
// (byte 1) and 52 (byte 0). Direction and grey are set, and must not matter
// to a single row.
struct Record {
    std::int32_t weights[9];
    std::int32_t bias;
    std::int32_t divisor;
    // The switches default to on, so a test that is not about them gives only weights, bias and
    // divisor. The order here is that of the offsets, which means byte 2 comes first and byte 0
    // last.
    std::int32_t switchAt44 = 1;
    std::int32_t switchAt48 = 1;
    std::int32_t switchAt52 = 1;
};

// Fills the record by position instead of by field name, so the tests pin the layout itself:
// element i of the image lies at offset 4 * i, for example the divisor at 10 * 4 = 40 and the
// switch for byte 0 at 13 * 4 = 52.
FilterParams MakeParams(const Record& record) {
    std::int32_t image[16] = {};
    std::memcpy(image, record.weights, sizeof record.weights);
    image[9] = record.bias;
    image[10] = record.divisor;
    image[11] = record.switchAt44;
    image[12] = record.switchAt48;
    image[13] = record.switchAt52;
    image[14] = 1;  // direction
    image[15] = 1;  // achromatic
    FilterParams params{};
    // The image holds 16 * 4 = 64 bytes, and the copy takes as many as FilterParams has; a larger
    // record would need a larger image.
    std::memcpy(&params, image, sizeof params);
    return params;
}

// Runs one path over exact-size rows; checks that the sources are unchanged
// and that nothing beyond any of the seven buffers was touched.
std::vector<std::uint8_t> Convolve(const Path& path, const std::vector<std::uint8_t>& prev,
                                   const std::vector<std::uint8_t>& cur,
                                   const std::vector<std::uint8_t>& next, std::int32_t width,
                                   const FilterParams& params) {
    // A width of 0 or below gives empty buffers, and PaddedRowBytes is not asked about it. For
    // width 5 a source row has 15 bytes and a padded one 21, since the padding adds one pixel at
    // each end.
    const std::size_t rowBytes = width > 0 ? 3 * static_cast<std::size_t>(width) : 0;
    const std::size_t paddedBytes = width > 0 ? static_cast<std::size_t>(PaddedRowBytes(width)) : 0;
    GuardedBytes prevRow(rowBytes, 0), curRow(rowBytes, 0), nextRow(rowBytes, 0);
    // The three vectors must hold exactly rowBytes bytes each: a longer one would run into the
    // fence during this copy, and a shorter one would fail the comparison with Contents below.
    std::copy(prev.begin(), prev.end(), prevRow.data());
    std::copy(cur.begin(), cur.end(), curRow.data());
    std::copy(next.begin(), next.end(), nextRow.data());
    // The output starts as 0xEE and the padded rows start with three different values, so a byte
    // that was never written, or a padded row used before it was filled, tends to show up as a
    // wrong result.
    GuardedBytes out(rowBytes, 0xEE);
    GuardedBytes paddedPrev(paddedBytes, 0x11), paddedCur(paddedBytes, 0x22),
        paddedNext(paddedBytes, 0x33);

    path.convolve(out.data(), prevRow.data(), curRow.data(), nextRow.data(), paddedPrev.data(),
                  paddedCur.data(), paddedNext.data(), width, &params);

    // These are EXPECT checks because the function returns a value, which the ASSERT macros do not
    // permit; a failure is recorded and the caller still gets its row to compare.
    EXPECT_TRUE(out.FencesIntact()) << path.name << ": wrote outside the output row";
    EXPECT_TRUE(paddedPrev.FencesIntact() && paddedCur.FencesIntact() && paddedNext.FencesIntact())
        << path.name << ": wrote outside a padded row";
    EXPECT_TRUE(prevRow.FencesIntact() && curRow.FencesIntact() && nextRow.FencesIntact())
        << path.name << ": wrote outside a source row";
    EXPECT_EQ(prevRow.Contents(), prev) << path.name << ": changed the row above";
    EXPECT_EQ(curRow.Contents(), cur) << path.name << ": changed the row itself";
    EXPECT_EQ(nextRow.Contents(), next) << path.name << ": changed the row below";
    return out.Contents();
}

// Repeats one pixel `width` times; a width of 0 or below gives an empty row.
std::vector<std::uint8_t> FlatRow(std::int32_t width, const std::array<std::uint8_t, 3>& pixel) {
    std::vector<std::uint8_t> row;
    for (std::int32_t x = 0; x < width; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
    return row;
}

// Rows of one repeated pixel each, so every output pixel is the same.
struct FlatCase {
    // One expected pixel is enough for any width: the replicated end pixels equal their neighbours
    // in a flat row, so the first and last columns see the same nine values as the middle.
    const char* name;
    std::int32_t width;
    Record record;
    std::array<std::uint8_t, 3> prev, cur, next;
    std::array<std::uint8_t, 3> expected;
};

// Each record lists the weights, the bias and the divisor, then, where given, the switches for
// bytes 2, 1 and 0. In the plus-shaped case, byte 0 is 10 + 70 + 40 + 40 - 3 * 40 = 40, and the
// bias of -20 makes it 20. Truncation shows in -7 / 2 = -3, plus 10 gives 7, where rounding down
// would give 6. INT32_MIN over -1 is 2^31, which does not fit in 32 bits; adding the bias of -2^31
// + 1 leaves 1.
const FlatCase kFlatCases[] = {
    {"width 1, centre weight copies the pixel", 1,
     {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0, 0}, {1, 2, 3}, {10, 20, 30}, {4, 5, 6}, {10, 20, 30}},
    {"contour kernel on a flat area gives the bias", 5,
     {{0, 2, 0, 2, -8, 2, 0, 2, 0}, 77, 1}, {200, 13, 255}, {200, 13, 255}, {200, 13, 255}, {77, 77, 77}},
    {"contour kernel on a wide flat area gives the bias", 70,
     {{0, -2, 0, -2, 8, -2, 0, -2, 0}, 130, 1}, {9, 99, 250}, {9, 99, 250}, {9, 99, 250}, {130, 130, 130}},
    {"wide row, centre weight with divisor -1", 67,
     {{0, 0, 0, 0, 3, 0, 0, 0, 0}, 255, -1}, {1, 2, 3}, {10, 20, 80}, {4, 5, 6}, {225, 195, 15}},
    {"wide row, plus-shaped kernel", 41,
     {{0, 1, 0, 1, -3, 1, 0, 1, 0}, -20, 0}, {10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {20, 30, 40}},
    {"asymmetric zero-sum kernel on a flat area gives the bias", 4,
     {{1, -1, 3, -3, 0, 5, -5, 2, -2}, 40, 0}, {9, 99, 250}, {9, 99, 250}, {9, 99, 250}, {40, 40, 40}},
    {"zero-sum kernel, bias below 0 clamps to 0", 3,
     {{0, 2, 0, 2, -8, 2, 0, 2, 0}, -5, 1}, {50, 60, 70}, {50, 60, 70}, {50, 60, 70}, {0, 0, 0}},
    {"zero-sum kernel, bias above 255 clamps to 255", 3,
     {{0, 2, 0, 2, -8, 2, 0, 2, 0}, 300, 1}, {50, 60, 70}, {50, 60, 70}, {50, 60, 70}, {255, 255, 255}},
    {"divisor 0 leaves the sums undivided", 2,
     {{0, 0, 0, 0, 3, 0, 0, 0, 0}, 0, 0}, {0, 0, 0}, {10, 20, 30}, {0, 0, 0}, {30, 60, 90}},
    {"divisor 1 leaves the sums unchanged", 2,
     {{0, 0, 0, 0, 3, 0, 0, 0, 0}, 0, 1}, {0, 0, 0}, {10, 20, 30}, {0, 0, 0}, {30, 60, 90}},
    {"divisor 2 truncates positive sums", 2,
     {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 0, 2}, {0, 0, 0}, {7, 9, 255}, {0, 0, 0}, {3, 4, 127}},
    {"divisor 2 truncates negative sums toward zero before the bias", 2,
     {{0, 0, 0, 0, -7, 0, 0, 0, 0}, 10, 2}, {0, 0, 0}, {1, 2, 3}, {0, 0, 0}, {7, 3, 0}},
    {"the bias is added after the division", 2,
     {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 3, 4}, {0, 0, 0}, {100, 101, 102}, {0, 0, 0}, {28, 28, 28}},
    {"divisor -1 negates", 2,
     {{0, 0, 0, 0, 1, 0, 0, 0, 0}, 255, -1}, {0, 0, 0}, {5, 10, 255}, {0, 0, 0}, {250, 245, 0}},
    {"sums above 255 clamp to 255", 3,
     {{0, 0, 0, 0, 2, 0, 0, 0, 0}, 0, 1}, {0, 0, 0}, {100, 128, 200}, {0, 0, 0}, {200, 255, 255}},
    {"sums below 0 clamp to 0", 3,
     {{0, 0, 0, 0, -1, 0, 0, 0, 0}, 100, 1}, {0, 0, 0}, {50, 100, 150}, {0, 0, 0}, {50, 0, 0}},
    {"all byte switches on", 2,
     {{0, 0, 0, 0, 2, 0, 0, 0, 0}, 0, 1, 1, 1, 1}, {1, 2, 3}, {10, 20, 30}, {4, 5, 6}, {20, 40, 60}},
    {"switch at offset 52 off keeps byte 0", 2,
     {{0, 0, 0, 0, 2, 0, 0, 0, 0}, 0, 1, 1, 1, 0}, {1, 2, 3}, {10, 20, 30}, {4, 5, 6}, {10, 40, 60}},
    {"switch at offset 48 off keeps byte 1", 2,
     {{0, 0, 0, 0, 2, 0, 0, 0, 0}, 0, 1, 1, 0, 1}, {1, 2, 3}, {10, 20, 30}, {4, 5, 6}, {20, 20, 60}},
    {"switch at offset 44 off keeps byte 2", 2,
     {{0, 0, 0, 0, 2, 0, 0, 0, 0}, 0, 1, 0, 1, 1}, {1, 2, 3}, {10, 20, 30}, {4, 5, 6}, {20, 40, 30}},
    {"all switches off keep the pixel whatever the bias", 2,
     {{0, 2, 0, 2, -8, 2, 0, 2, 0}, 999, 1, 0, 0, 0}, {1, 2, 3}, {10, 20, 30}, {4, 5, 6}, {10, 20, 30}},
    {"any nonzero switch value counts as on", 2,
     {{0, 0, 0, 0, 2, 0, 0, 0, 0}, 0, 1, -1, 7, kMin}, {1, 2, 3}, {10, 20, 30}, {4, 5, 6}, {20, 40, 60}},
    {"INT32_MAX weights everywhere", 3,
     {{kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax, kMax}, 0, 0},
     {255, 1, 0}, {255, 1, 0}, {255, 1, 0}, {255, 255, 0}},
    {"INT32_MIN weights everywhere", 3,
     {{kMin, kMin, kMin, kMin, kMin, kMin, kMin, kMin, kMin}, 255, 0},
     {255, 1, 0}, {255, 1, 0}, {255, 1, 0}, {0, 0, 255}},
    {"INT32_MIN sums over divisor -1 are +2^31 exactly", 2,
     {{0, 0, 0, 0, kMin, 0, 0, 0, 0}, kMin + 1, -1}, {0, 0, 0}, {1, 0, 2}, {0, 0, 0}, {1, 0, 255}},
    {"opposing extreme weights cancel exactly", 2,
     {{0, 0, 0, kMin, kMax, 0, 0, 0, 0}, 256, 1}, {2, 255, 0}, {2, 255, 0}, {0, 0, 0}, {254, 1, 255}},
    {"INT32_MAX weight over divisor INT32_MAX", 2,
     {{0, 0, 0, 0, kMax, 0, 0, 0, 0}, 0, kMax}, {0, 0, 0}, {200, 7, 0}, {0, 0, 0}, {200, 7, 0}},
    {"INT32_MIN weight over divisor INT32_MIN, then bias", 2,
     {{0, 0, 0, 0, kMin, 0, 0, 0, 0}, 5, kMin}, {0, 0, 0}, {1, 2, 0}, {0, 0, 0}, {6, 7, 5}},
    {"huge positive bias", 2,
     {{0, 0, 0, 0, 1, 0, 0, 0, 0}, kMax, 0}, {0, 0, 0}, {255, 0, 1}, {0, 0, 0}, {255, 255, 255}},
    {"huge negative bias", 2,
     {{0, 0, 0, 0, 1, 0, 0, 0, 0}, kMin, 0}, {0, 0, 0}, {255, 0, 1}, {0, 0, 0}, {0, 0, 0}},
};

// Compares the whole row, so a wrong byte in a single column fails the case. The trace names the
// path and the case, which the messages inside Convolve do not do in full.
TEST(ConvolveRow, FlatRowsGiveTheExactClampedResult) {
    for (const Path& path : kPaths) {
        for (const FlatCase& c : kFlatCases) {
            SCOPED_TRACE(std::string(path.name) + ": " + c.name);
            const std::vector<std::uint8_t> out =
                Convolve(path, FlatRow(c.width, c.prev), FlatRow(c.width, c.cur),
                         FlatRow(c.width, c.next), c.width, MakeParams(c.record));
            EXPECT_EQ(out, FlatRow(c.width, c.expected));
        }
    }
}

// Which neighbour each weight sees: weights run column by column, so index i
// is at horizontal offset i / 3 - 1 and vertical offset i % 3 - 1.
struct Position {
    // Index 5, for instance, has 5 / 3 - 1 = 0 and 5 % 3 - 1 = 1: same column, one row down, so
    // "below". The table spells the offsets out by hand, which keeps the expected bytes
    // independent of any index formula.
    int index;
    const char* name;
    int rowOffset;     // -1 the row above, +1 the row below
    int columnOffset;  // -1 left, +1 right
};
const Position kPositions[] = {
    {0, "upper left", -1, -1}, {1, "left", 0, -1},  {2, "lower left", 1, -1},
    {3, "above", -1, 0},       {4, "centre", 0, 0}, {5, "below", 1, 0},
    {6, "upper right", -1, 1}, {7, "right", 0, 1},  {8, "lower right", 1, 1},
};

// Every byte of the three rows distinct: row r (0 above, 1, 2 below),
// pixel x, byte c.
std::uint8_t DistinctByte(int row, int x, int c) {
    // For a fixed c, rows differ by 40 and neighbouring pixels by 3, so the nine bytes that one
    // output byte can depend on all differ. Across whole rows values do recur: pixel 13, byte 1 of
    // row 0 is 41, as is pixel 0, byte 0 of row 1. The largest value at width 40 is 1 + 80 + 117 +
    // 2 = 200; beyond width 58 the cast would wrap.
    return static_cast<std::uint8_t>(1 + 40 * row + 3 * x + c);
}

TEST(ConvolveRow, EachWeightSeesItsOwnNeighbourAndEndPixelsRepeat) {
    for (const Path& path : kPaths) {
        // At width 1 the left, centre and right columns are all the same pixel, and at width 2
        // each pixel is an end pixel; 5 and 40 add columns with real neighbours on both sides.
        for (const std::int32_t width : {1, 2, 5, 40}) {
            std::vector<std::uint8_t> rows[3];
            for (int r = 0; r < 3; ++r) {
                for (int x = 0; x < width; ++x) {
                    for (int c = 0; c < 3; ++c) rows[r].push_back(DistinctByte(r, x, c));
                }
            }
            for (const Position& position : kPositions) {
                SCOPED_TRACE(std::string(path.name) + ", width " + std::to_string(width) +
                             ": a single 1 at " + position.name);
                // With bias 0, divisor 0 (no division) and a single weight of 1, the output byte
                // is exactly the neighbour's byte, so a mismatch tells which pixel was read
                // instead.
                Record record{{0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0};
                record.weights[position.index] = 1;
                const std::vector<std::uint8_t> out =
                    Convolve(path, rows[0], rows[1], rows[2], width, MakeParams(record));
                std::vector<std::uint8_t> expected;
                for (int x = 0; x < width; ++x) {
                    // Past either end of the row stands its end pixel.
                    const int column = std::min(std::max(x + position.columnOffset, 0), width - 1);
                    for (int c = 0; c < 3; ++c) {
                        // Only columns are clamped here. The rows above and below are whatever the
                        // caller passes, so row offset -1 simply selects rows[0] and +1 selects
                        // rows[2].
                        expected.push_back(DistinctByte(1 + position.rowOffset, column, c));
                    }
                }
                EXPECT_EQ(out, expected);
            }
        }
    }
}

TEST(ConvolveRow, SeveralWeightsTogether) {
    // Pixels (v, 0, 255), each v its own. Weights: upper left 1, lower left
    // 2, centre 10, right 20.
    const std::vector<std::uint8_t> above = {1, 0, 255, 2, 0, 255};
    const std::vector<std::uint8_t> itself = {3, 0, 255, 4, 0, 255};
    const std::vector<std::uint8_t> below = {5, 0, 255, 6, 0, 255};
    // Indices 0, 2, 4 and 7 are upper left, lower left, centre and right. The layout is
    // deliberately lopsided: swapping rows with columns, or left with right, would change the
    // sums.
    const std::int32_t weights[9] = {1, 0, 2, 0, 10, 0, 0, 20, 0};
    // Pixel 0: 1*1 + 2*5 + 10*3 + 20*4 = 121 (its left neighbours are its
    // own column); pixel 1: 1*1 + 2*5 + 10*4 + 20*4 = 131 (its right
    // neighbour is itself); byte 2: 33 * 255.
    struct Case {
        // With bias 300 and divisor -1, pixel 0 gives -121 + 300 = 179 and byte 2 gives -8415 +
        // 300, clamped to 0. With bias 100 and divisor 3, the two pixels give 40 + 100 = 140 and
        // 43 + 100 = 143, both quotients truncated, while byte 1 has sum 0 and shows the bare
        // bias.
        std::int32_t bias, divisor;
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {
        {0, 1, {121, 0, 255, 131, 0, 255}},
        {300, -1, {179, 255, 0, 169, 255, 0}},
        {-100, 2, {0, 0, 255, 0, 0, 255}},
        {100, 3, {140, 100, 255, 143, 100, 255}},
    };
    for (const Path& path : kPaths) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(path.name) + ", bias " + std::to_string(c.bias) +
                         ", divisor " + std::to_string(c.divisor));
            // The empty braces zero the weights until the copy on the next line fills them, as an
            // array member cannot be initialised from another array; the switches keep their
            // default of on.
            Record record{{}, c.bias, c.divisor};
            std::copy(std::begin(weights), std::end(weights), record.weights);
            EXPECT_EQ(Convolve(path, above, itself, below, 2, MakeParams(record)), c.expected);
        }
    }
}

// All seven buffers have size 0 here, so the pointers lead straight into the fences: a stray write
// changes a fence byte, and a stray read is reported under AddressSanitizer. The returned row is
// empty by construction, so the checks inside Convolve carry the test.
TEST(ConvolveRow, WidthZeroOrNegativeTouchesNothing) {
    const Record record{{0, 2, 0, 2, -8, 2, 0, 2, 0}, 9, 1};
    for (const Path& path : kPaths) {
        for (const std::int32_t width : {0, -1, kMin}) {
            SCOPED_TRACE(std::string(path.name) + ", width " + std::to_string(width));
            EXPECT_TRUE(Convolve(path, {}, {}, {}, width, MakeParams(record)).empty());
        }
    }
}

// Calls PadRow directly, because Convolve checks only the fences of the padded rows and never
// their contents.
TEST(PadRow, RepeatsTheFirstAndLastPixelAndLeavesAnEmptyRowAlone) {
    struct Case {
        std::vector<std::uint8_t> row;
        std::vector<std::uint8_t> padded;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3, 1, 2, 3, 1, 2, 3}},
        {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 1, 2, 3, 4, 5, 6, 4, 5, 6}},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        // The width follows from the row's length, three bytes to a pixel. Comparing the full
        // contents also pins PaddedRowBytes: 9, 12 and 15 bytes for widths 1, 2 and 3.
        const auto width = static_cast<std::int32_t>(c.row.size() / 3);
        GuardedBytes row(c.row.size(), 0);
        std::copy(c.row.begin(), c.row.end(), row.data());
        GuardedBytes padded(static_cast<std::size_t>(PaddedRowBytes(width)), 0xEE);
        PadRow(padded.data(), row.data(), width);
        EXPECT_EQ(padded.Contents(), c.padded) << "width " << width;
        EXPECT_TRUE(padded.FencesIntact()) << "width " << width;
    }
    for (const std::int32_t width : {0, -1, kMin}) {
        // With no payload there is no first or last pixel to repeat, so PadRow has to return
        // before it touches either pointer. The extreme negative width is included because size
        // arithmetic on it could leave 32 bits.
        GuardedBytes row(0, 0), padded(0, 0);
        PadRow(padded.data(), row.data(), width);
        EXPECT_TRUE(padded.FencesIntact() && row.FencesIntact()) << "width " << width;
    }
}

}  // namespace
