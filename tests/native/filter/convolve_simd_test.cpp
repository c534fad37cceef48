// The vector paths of the row convolution held against the scalar reference:
// each instruction set called directly, the dispatching entries, and whole
// runs. Source rows are heap blocks of exactly 3 * width bytes (so that
// AddressSanitizer sees any read past them); outputs sit between guard bytes
// that must survive.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "filter/convolve_row.h"
#include "filter/convolve_row_simd.h"
#include "filter/cpu_features.h"
#include "filter/filter_run.h"
#include "settings/filter_params.h"
#include "settings/settings_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using PlusRowFn = void (*)(std::uint8_t*, const std::uint8_t*, const std::uint8_t*,
                           const std::uint8_t*, std::int32_t, const PlusKernel&, bool,
                           std::uint8_t*);

// Wider than one 32-byte AVX2 register, so even a whole vector stored just past a row's end lands
// inside the fence and is seen.
constexpr std::size_t kFence = 48;
// The row between the fences starts out filled with this value too, so an output byte a path
// forgets to write is compared as 0x5C.
constexpr std::uint8_t kFenceByte = 0x5C;

// `size` bytes between two fences of kFenceByte; `lead` more fence bytes in
// front move the row's alignment.
struct Fenced {
    // In the storage size, `size` is the parameter and `front` the member just set. A size of 3
    // with lead 7 gives front = 55 and 55 + 3 + 48 = 106 bytes in all.
    explicit Fenced(std::size_t size, std::size_t lead = 0)
        : size(size), front(kFence + lead), storage(front + size + kFence, kFenceByte) {}
    std::uint8_t* data() { return storage.data() + front; }
    // Two iterators in braces pick vector's range constructor, since they don't convert to bytes.
    // The result is a copy of the row alone, without fences.
    Bytes Contents() const { return {storage.begin() + front, storage.begin() + front + size}; }
    // The front check covers the lead bytes as well as the 48 fence bytes, so a store rounded down
    // to an earlier aligned address is noticed whatever the lead.
    bool Intact() const {
        auto isFence = [](std::uint8_t b) { return b == kFenceByte; };
        return std::all_of(storage.begin(), storage.begin() + front, isFence) &&
               std::all_of(storage.end() - kFence, storage.end(), isFence);
    }
    // Members are initialised in the order declared here, not in the order of the initialiser
    // list. `front` must stay above `storage`, whose length is computed from it.
    std::size_t size;
    std::size_t front;
    Bytes storage;
};

// Random bytes with the extremes 0 and 255 frequent, so that sums reach the
// clamps from both sides and grey sums reach 765.
Bytes RandomRow(std::mt19937& rng, std::int32_t width) {
    Bytes row(3 * static_cast<std::size_t>(width));
    // One draw in eight forces 0 and one forces 255; the other six take a uniform byte. A given
    // byte is therefore 255 about 13% of the time, and a pixel of three 255s turns up about once
    // in 480 pixels.
    std::uniform_int_distribution<int> pick(0, 7), value(0, 255);
    for (auto& b : row) {
        const int p = pick(rng);
        b = static_cast<std::uint8_t>(p == 0 ? 0 : p == 1 ? 255 : value(rng));
    }
    return row;
}

// The direction has to be in the record before SetContourKernel is called, because that is where
// the sign of the weights comes from: 0 gives sides of 2 and a centre of -8, 1 gives -2 and 8.
FilterParams ContourRecord(std::int32_t direction) {
    FilterParams record{};
    record.direction = direction;
    SetContourKernel(record);
    return record;
}

// A plus-shaped record: side on the four direct neighbours, centre on the pixel.
FilterParams PlusRecord(std::int32_t side, std::int32_t centre, std::int32_t bias,
                        std::int32_t divisor) {
    // The weights form a 3 x 3 grid in row order, so 1, 3, 5 and 7 touch the centre at 4. The
    // corners 0, 2, 6 and 8 stay zero from the initialiser, as a plus kernel requires.
    FilterParams record{};
    record.weights[1] = record.weights[3] = record.weights[5] = record.weights[7] = side;
    record.weights[4] = centre;
    record.bias = bias;
    record.divisor = divisor;
    // All three flags must be on: MakePlusKernel refuses a record with any byte switched off.
    record.useByte0 = record.useByte1 = record.useByte2 = 1;
    return record;
}

// The scalar reference, grey applied after it as the run does.
Bytes Reference(const Bytes& prev, const Bytes& cur, const Bytes& next, std::int32_t width,
                const FilterParams& record, bool achromatic) {
    // The padded rows are scratch space for the scalar routine. They are created anew for each
    // call, so nothing carries over from one reference row to the next.
    const auto padded = static_cast<std::size_t>(PaddedRowBytes(width));
    Bytes paddedPrev(padded), paddedCur(padded), paddedNext(padded), out(cur.size());
    ConvolveRowScalar(out.data(), prev.data(), cur.data(), next.data(), paddedPrev.data(),
                      paddedCur.data(), paddedNext.data(), width, &record);
    // Grey works on the finished, clamped bytes. Averaging the unclamped sums instead would give
    // other values whenever a channel leaves 0..255.
    if (achromatic) MakeRowAchromatic(out.data(), width);
    return out;
}

struct SimdPath {
    // Also becomes the suffix of the test name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    PlusRowFn convolve;
    bool needsAvx2;
};

// GoogleTest finds this overload through the argument's type and prints the path's name in
// messages; otherwise it would dump the struct's raw bytes.
void PrintTo(const SimdPath& path, std::ostream* os) { *os << path.name; }

// Every SimdPathTest case runs once for each entry, so a new instruction set gets the whole suite
// by adding a line here. One that the processor may lack also needs a check in SetUp.
const SimdPath kSimdPaths[] = {
    {"Sse2", ConvolvePlusRowSse2, false},
    {"Avx2", ConvolvePlusRowAvx2, true},
};

class SimdPathTest : public ::testing::TestWithParam<SimdPath> {
protected:
    // A skip raised in SetUp keeps the test body from running at all. Without it the AVX2 entry
    // would execute instructions the processor doesn't know and end the whole test program.
    void SetUp() override {
        if (GetParam().needsAvx2 && !CpuHasAvx2()) GTEST_SKIP() << "this processor lacks AVX2";
    }

    // Runs the path on exact-size copies of the rows; checks the fences. The
    // output starts `outLead` bytes past a heap block's alignment (the paths
    // align their stores, so where a row starts changes how it is split up).
    Bytes Run(const Bytes& prev, const Bytes& cur, const Bytes& next, std::int32_t width,
              const FilterParams& record, bool achromatic, std::size_t outLead = 0) {
        PlusKernel kernel{};
        // The vector paths take the reduced kernel, not the record, so a record passed to this
        // helper must be one MakePlusKernel covers.
        EXPECT_TRUE(MakePlusKernel(record, &kernel));
        // The path reads these copies and the originals stay out of its reach, so the comparisons
        // below can tell if an input row was written to.
        const Bytes prevCopy(prev), curCopy(cur), nextCopy(next);
        Fenced out(cur.size(), outLead);
        // The null last argument asks for the output row only; RunKeeping passes a destination for
        // the current row there.
        GetParam().convolve(out.data(), prevCopy.data(), curCopy.data(), nextCopy.data(), width,
                            kernel, achromatic, nullptr);
        EXPECT_TRUE(out.Intact()) << "wrote outside the output row, width " << width;
        EXPECT_EQ(prevCopy, prev);
        EXPECT_EQ(curCopy, cur);
        EXPECT_EQ(nextCopy, next);
        return out.Contents();
    }

    // The same with the current row kept: in the previous row itself, as the
    // run keeps it, or in a fenced row of its own. Expects the kept row to
    // equal cur and the other rows to be untouched.
    Bytes RunKeeping(const Bytes& prev, const Bytes& cur, const Bytes& next, std::int32_t width,
                     const FilterParams& record, bool achromatic, bool inPrevious,
                     std::size_t outLead) {
        PlusKernel kernel{};
        EXPECT_TRUE(MakePlusKernel(record, &kernel));
        // The previous row is fenced here, unlike in Run, because the path may write to it. Half
        // the output's lead gives the kept row an alignment of its own: an output lead of 30 puts
        // it at 15.
        Fenced prevCopy(prev.size()), kept(cur.size(), outLead / 2);
        std::copy(prev.begin(), prev.end(), prevCopy.data());
        const Bytes curCopy(cur), nextCopy(next);
        Fenced out(cur.size(), outLead);
        // The last argument is where the path leaves the current row. Passing the previous row's
        // own address makes an input and an output share memory.
        GetParam().convolve(out.data(), prevCopy.data(), curCopy.data(), nextCopy.data(), width,
                            kernel, achromatic, inPrevious ? prevCopy.data() : kept.data());
        EXPECT_TRUE(out.Intact() && prevCopy.Intact() && kept.Intact())
            << "wrote outside a row, width " << width;
        EXPECT_EQ(inPrevious ? prevCopy.Contents() : kept.Contents(), cur) << "width " << width;
        // When the kept row goes into the previous one, its old contents are meant to be gone, so
        // only the separate destination allows this check.
        if (!inPrevious) {
            EXPECT_EQ(prevCopy.Contents(), prev) << "width " << width;
        }
        EXPECT_EQ(curCopy, cur);
        EXPECT_EQ(nextCopy, next);
        return out.Contents();
    }
};

TEST_P(SimdPathTest, ContourKernelsEqualTheReferenceAtEveryWidthUpTo130) {
    for (const std::int32_t direction : {0, 1}) {
        const FilterParams record = ContourRecord(direction);
        for (const bool achromatic : {false, true}) {
            // The four combinations get the seeds 0, 500, 1000 and 1500, so each has its own rows
            // and a failure repeats on the next run.
            std::mt19937 rng(1000u * direction + (achromatic ? 500u : 0u));
            for (std::int32_t width = 1; width <= 130; ++width) {
                for (int trial = 0; trial < 3; ++trial) {
                    const Bytes prev = RandomRow(rng, width), cur = RandomRow(rng, width),
                                next = RandomRow(rng, width);
                    // As 7 is odd, any 32 consecutive widths take a given trial through all 32
                    // leads. Width 5 in trial 2 gives (35 + 26) % 32 = 29.
                    const std::size_t outLead = static_cast<std::size_t>(7 * width + 13 * trial) % 32;
                    ASSERT_EQ(Run(prev, cur, next, width, record, achromatic, outLead),
                              Reference(prev, cur, next, width, record, achromatic))
                        << "direction " << direction << ", grey " << achromatic << ", width "
                        << width << ", trial " << trial << ", output lead " << outLead;
                }
            }
        }
    }
}

// The run's step keeps the current row in the previous one within the same
// pass; every byte of the previous row must still be read before it is
// overwritten, whatever the row's length and alignment.
TEST_P(SimdPathTest, KeepingTheCurrentRowLeavesTheResultAsTheReference) {
    // The third record adds a bias too large for a signed byte, and its sums run from -5 * 255 +
    // 300 = -975 to 3 * 1020 + 300 = 3360, so both clamps are reached.
    const FilterParams records[] = {ContourRecord(0), ContourRecord(1), PlusRecord(3, -5, 300, 1)};
    std::mt19937 rng(4321);
    for (const FilterParams& record : records) {
        for (const bool achromatic : {false, true}) {
            for (const bool inPrevious : {true, false}) {
                // Every width is tried, so that each length of leftover after the last whole
                // vector occurs, with the lead below changing alongside it.
                for (std::int32_t width = 1; width <= 200; ++width) {
                    const Bytes prev = RandomRow(rng, width), cur = RandomRow(rng, width),
                                next = RandomRow(rng, width);
                    const std::size_t outLead = static_cast<std::size_t>(5 * width) % 32;
                    ASSERT_EQ(RunKeeping(prev, cur, next, width, record, achromatic, inPrevious,
                                         outLead),
                              Reference(prev, cur, next, width, record, achromatic))
                        << "side " << record.weights[1] << ", grey " << achromatic
                        << ", kept in the previous row " << inPrevious << ", width " << width
                        << ", output lead " << outLead;
                }
            }
        }
    }
}

// Covered weights keep 4 * |side| + |centre| within 127, so a weighted sum stays within 127 * 255
// = 32385 either way. That is why a bias cut to 16 bits changes nothing: with 32767 the sum is at
// least 382 and still clamps to 255, with -32768 it is at most -383 and still clamps to 0.
TEST_P(SimdPathTest, OtherCoveredRecordsEqualTheReference) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // The biases sit on both sides of the signed byte and 16-bit limits. In the largest centre
    // case the bias leaves only a narrow window unclamped: a byte of 251 gives 31877 - 32000 and
    // so 0, 252 gives 4, 253 gives 131, and 254 gives 258 and so 255.
    const struct {
        const char* name;
        FilterParams record;
    } cases[] = {
        {"identity", PlusRecord(0, 1, 0, 1)},
        {"contour with bias 100, no division", PlusRecord(2, -8, 100, 0)},
        {"contour divided by -1", PlusRecord(2, -8, 0, -1)},
        {"bias 127, the largest within a signed byte", PlusRecord(2, -8, 127, 1)},
        {"bias -128, the smallest within a signed byte", PlusRecord(-2, 8, -128, 1)},
        {"bias 128", PlusRecord(2, -8, 128, 1)},
        {"bias -129", PlusRecord(-2, 8, -129, 1)},
        {"largest side", PlusRecord(31, 3, -200, 1)},
        {"largest negative side", PlusRecord(-31, -3, 300, 1)},
        {"largest centre", PlusRecord(0, 127, -32000, 1)},
        {"negative centre by -1", PlusRecord(1, -123, 0, -1)},
        {"bias beyond 16 bits", PlusRecord(31, -3, 40000, 1)},
        {"bias below 16 bits", PlusRecord(-31, 3, -40000, 1)},
        {"largest bias", PlusRecord(3, 7, kMax, 0)},
        {"smallest bias", PlusRecord(3, 7, kMin, 0)},
    };
    // Widths chosen around vector sizes: 5 and 6 pixels are 15 and 18 bytes, either side of a
    // 16-byte register, and 11 pixels are 33 bytes, one more than a 32-byte register holds.
    const std::int32_t widths[] = {1, 2, 3, 5, 6, 11, 12, 17, 22, 33, 34, 37, 65, 97, 130, 401};
    std::mt19937 rng(77);
    for (const auto& c : cases) {
        for (const bool achromatic : {false, true}) {
            for (const std::int32_t width : widths) {
                const Bytes prev = RandomRow(rng, width), cur = RandomRow(rng, width),
                            next = RandomRow(rng, width);
                ASSERT_EQ(Run(prev, cur, next, width, c.record, achromatic),
                          Reference(prev, cur, next, width, c.record, achromatic))
                    << c.name << ", grey " << achromatic << ", width " << width;
            }
        }
    }
}

// The identity kernel passes the row through, so grey alone acts: one pixel
// for every sum 0..765, each of its bytes expected to be sum / 3. The bytes
// making up a sum are rotated from pixel to pixel.
TEST_P(SimdPathTest, GreyIsExactForEveryPixelSum) {
    constexpr std::int32_t kSums = 766;
    for (const std::int32_t lead : {0, 1, 2, 5}) {  // shifts the sums across vector lanes
        const std::int32_t width = kSums + lead;
        // The `lead` pixels in front stay black and are not checked; they only move the others
        // along.
        Bytes cur(3 * static_cast<std::size_t>(width), 0);
        for (std::int32_t s = 0; s < kSums; ++s) {
            // Fills the three parts one after another up to 255 each. A sum of 601 splits into
            // 255, 255 and 91; its rotation by 601 % 3 = 1 stores 255, 91, 255, and the expected
            // grey is 200.
            const int parts[3] = {std::min(s, 255), std::clamp(s - 255, 0, 255), std::max(s - 510, 0)};
            for (int c = 0; c < 3; ++c) cur[3 * (lead + s) + c] = static_cast<std::uint8_t>(parts[(c + s) % 3]);
        }
        std::mt19937 rng(static_cast<unsigned>(lead));
        // The two random neighbour rows may be drawn in either order, as C++ leaves the order of
        // argument evaluation open. It doesn't matter here: with a side weight of 0 neither may
        // influence the output.
        const Bytes out = Run(RandomRow(rng, width), cur, RandomRow(rng, width), width,
                              PlusRecord(0, 1, 0, 1), true);
        for (std::int32_t s = 0; s < kSums; ++s) {
            const std::size_t at = 3 * static_cast<std::size_t>(lead + s);
            // The parentheses matter: Bytes(3, v) is three bytes of value v, while braces would
            // make the two bytes 3 and v.
            ASSERT_EQ(Bytes(out.begin() + at, out.begin() + at + 3), Bytes(3, static_cast<std::uint8_t>(s / 3)))
                << "pixel sum " << s << ", lead " << lead;
        }
    }
}

// The generator replaces the default numeric suffix, so a test can be filtered by instruction set,
// for example with *Avx2.
INSTANTIATE_TEST_SUITE_P(Paths, SimdPathTest, ::testing::ValuesIn(kSimdPaths),
                         [](const ::testing::TestParamInfo<SimdPath>& info) { return info.param.name; });

TEST(GreyDivision, MultiplyHighEqualsTruncatingDivisionForEverySumOfThreeBytes) {
    // Three bytes can't add up to more than 765, so the loop tries every possible input,
    // remainders of 1 and 2 included.
    for (std::uint32_t sum = 0; sum <= 765; ++sum) ASSERT_EQ(DivideSumBy3(sum), sum / 3) << sum;
}

// A record is covered when its four sides are equal, its corners zero, its three bytes on, its
// divisor 0, 1 or -1, and 4 * |side| + |centre| at most 127. A divisor of -1 flips the weights but
// not the bias, which is added after the division.
TEST(PlusKernel, CoversExactlyTheRecordsTheVectorPathsCompute) {
    // Takes the record by value, so each case alters its own copy and `contour` stays as built for
    // the next one.
    auto with = [](FilterParams record, auto change) {
        change(record);
        return record;
    };
    const FilterParams contour = ContourRecord(0);
    const struct {
        const char* name;
        FilterParams record;
        bool covered;
        PlusKernel kernel;  // when covered
    } cases[] = {
        {"first contour kernel", contour, true, {2, -8, 0}},
        {"negated contour kernel", ContourRecord(1), true, {-2, 8, 0}},
        {"division by -1 negates", PlusRecord(2, -8, 5, -1), true, {-2, 8, 5}},
        {"no division", PlusRecord(-3, 100, -7, 0), true, {-3, 100, -7}},
        {"4 * 31 + 3 = 127", PlusRecord(31, -3, 0, 1), true, {31, -3, 0}},
        {"bias saturates high", PlusRecord(1, 1, 40000, 1), true, {1, 1, 32767}},
        {"bias saturates low", PlusRecord(1, 1, -40000, 1), true, {1, 1, -32768}},
        {"4 * 31 + 4 = 128", PlusRecord(31, 4, 0, 1), false, {}},
        {"centre 128", PlusRecord(0, 128, 0, 1), false, {}},
        {"side -32", PlusRecord(-32, 0, 0, 1), false, {}},
        {"side at the 32-bit limit", PlusRecord(std::numeric_limits<std::int32_t>::min(), 0, 0, -1), false, {}},
        {"divisor 2", PlusRecord(2, -8, 0, 2), false, {}},
        {"divisor -2", PlusRecord(2, -8, 0, -2), false, {}},
        {"a corner weight", with(contour, [](FilterParams& r) { r.weights[8] = 1; }), false, {}},
        {"unequal sides", with(contour, [](FilterParams& r) { r.weights[5] = 3; }), false, {}},
        {"byte 0 switched off", with(contour, [](FilterParams& r) { r.useByte0 = 0; }), false, {}},
        {"byte 1 switched off", with(contour, [](FilterParams& r) { r.useByte1 = 0; }), false, {}},
        {"byte 2 switched off", with(contour, [](FilterParams& r) { r.useByte2 = 0; }), false, {}},
    };
    for (const auto& c : cases) {
        // None of the expected kernels holds a 99, so a field MakePlusKernel failed to set shows
        // up in the comparisons below.
        PlusKernel kernel{99, 99, 99};
        EXPECT_EQ(MakePlusKernel(c.record, &kernel), c.covered) << c.name;
        // For a refused record only the return value counts; what is left in the kernel is not
        // checked.
        if (!c.covered) continue;
        EXPECT_EQ(kernel.side, c.kernel.side) << c.name;
        EXPECT_EQ(kernel.centre, c.kernel.centre) << c.name;
        EXPECT_EQ(kernel.bias, c.kernel.bias) << c.name;
    }
}

// The dispatching entries, covered records or not, with padded rows of the
// contract's exact size; the run's step among them.
TEST(ConvolveRowDispatch, EqualsTheReferenceWithAndWithoutGrey) {
    // This corner weight, the switched-off byte and the divisor of 3 are all outside what a plus
    // kernel can express, so the entries have to compute those rows without the plus paths.
    FilterParams corner = ContourRecord(0);
    corner.weights[0] = 1;
    FilterParams switchedOff = ContourRecord(1);
    switchedOff.useByte1 = 0;
    const struct {
        const char* name;
        FilterParams record;
    } cases[] = {
        {"first contour kernel", ContourRecord(0)},
        {"negated contour kernel", ContourRecord(1)},
        {"corner weight", corner},
        {"byte 1 off", switchedOff},
        {"divisor 3", PlusRecord(2, -8, 9, 3)},
    };
    std::mt19937 rng(5);
    for (const auto& c : cases) {
        for (const bool achromatic : {false, true}) {
            for (std::int32_t width = 1; width <= 70; ++width) {
                const Bytes prev = RandomRow(rng, width), cur = RandomRow(rng, width),
                            next = RandomRow(rng, width);
                const auto padded = static_cast<std::size_t>(PaddedRowBytes(width));
                // The scratch rows start full of fence bytes, while Reference starts with zeros. A
                // result that depended on scratch bytes not written first would differ between the
                // two.
                Fenced out(cur.size()), paddedPrev(padded), paddedCur(padded), paddedNext(padded);
                (achromatic ? ConvolveRowAchromatic : ConvolveRow)(
                    out.data(), prev.data(), cur.data(), next.data(), paddedPrev.data(),
                    paddedCur.data(), paddedNext.data(), width, &c.record);
                ASSERT_EQ(out.Contents(), Reference(prev, cur, next, width, c.record, achromatic))
                    << c.name << ", grey " << achromatic << ", width " << width;
                ASSERT_TRUE(out.Intact() && paddedPrev.Intact() && paddedCur.Intact() &&
                            paddedNext.Intact())
                    << c.name << ", width " << width;

                // The run's step: the same row, and the current row left in the previous.
                Fenced stepOut(cur.size()), previous(prev.size());
                // The step overwrites its previous row, so it gets a copy; `prev` itself has to
                // stay valid for the reference. The padded rows are passed on as the first call
                // left them.
                std::copy(prev.begin(), prev.end(), previous.data());
                ConvolveRowAndAdvance(stepOut.data(), previous.data(), cur.data(), next.data(),
                                      paddedPrev.data(), paddedCur.data(), paddedNext.data(), width,
                                      &c.record, achromatic);
                // `out` already equals the reference at this point, so equality with it ties the
                // step to the reference too.
                ASSERT_EQ(stepOut.Contents(), out.Contents()) << c.name << ", width " << width;
                ASSERT_EQ(previous.Contents(), cur) << c.name << ", width " << width;
                ASSERT_TRUE(stepOut.Intact() && previous.Intact() && paddedPrev.Intact() &&
                            paddedCur.Intact() && paddedNext.Intact())
                    << c.name << ", width " << width;
            }
        }
    }
}

// Whole runs through an in-memory host against a picture filtered row by
// row with the scalar reference.
struct MemoryPicture {
    std::int32_t width = 0, height = 0;
    Bytes bytes;
    // `y` must lie within 0..height - 1: it is multiplied as an unsigned value, so a negative row
    // would turn into a huge offset. Rows follow each other without padding.
    std::uint8_t* Row(std::int32_t y) { return bytes.data() + 3 * static_cast<std::size_t>(width) * y; }
};

// The row callbacks have no context argument, so they reach the pictures through these globals.
// Both must be set before RunFilter is called and point to pictures that outlive the call.
MemoryPicture* gSource = nullptr;
MemoryPicture* gResult = nullptr;

// Ignores the other arguments and copies the whole row, so `pixels` needs room for 3 * width
// bytes. Returning 1 reports success.
std::int32_t ReadFromSource(std::int32_t row, std::int32_t, std::int32_t, void* pixels, std::int32_t) {
    std::copy_n(gSource->Row(row), 3 * static_cast<std::size_t>(gSource->width), static_cast<std::uint8_t*>(pixels));
    return 1;
}

std::int32_t WriteToResult(std::int32_t row, std::int32_t, std::int32_t, void* pixels, std::int32_t) {
    std::copy_n(static_cast<const std::uint8_t*>(pixels), 3 * static_cast<std::size_t>(gResult->width), gResult->Row(row));
    return 1;
}

// The block comes from calloc, so ReleaseBlock has to give it back with free. A failed allocation
// is passed on as null.
void* AcquireZeroed(void*, std::uint64_t bytes) { return std::calloc(static_cast<std::size_t>(bytes), 1); }
void ReleaseBlock(void*, void* block) { std::free(block); }
void IgnoreProgress(void*, std::int32_t, std::int32_t) {}

MemoryPicture ScalarRun(MemoryPicture& source, const FilterParams& record, bool achromatic) {
    MemoryPicture result{source.width, source.height, Bytes(source.bytes.size())};
    const auto rowBytes = 3 * static_cast<std::size_t>(source.width);
    // Rows beyond the top or bottom repeat the edge row: y = -1 reads row 0, and in a picture of
    // height 1 all three inputs are the same row.
    auto row = [&](std::int32_t y) {
        y = std::clamp(y, 0, source.height - 1);
        return Bytes(source.Row(y), source.Row(y) + rowBytes);
    };
    for (std::int32_t y = 0; y < source.height; ++y) {
        // All three inputs come from the source, never from rows already filtered; otherwise each
        // result would leak into the row below it.
        const Bytes out = Reference(row(y - 1), row(y), row(y + 1), source.width, record, achromatic);
        std::copy(out.begin(), out.end(), result.Row(y));
    }
    return result;
}

TEST(SimdRun, WholePicturesEqualTheScalarRun) {
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/kz_simd_run_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // The file name is appended directly at the end of the test, so the folder needs its trailing
    // slash.
    const std::string settingsDir = std::string(folder) + "/";
    // The single-row and single-column pictures make every pixel an edge pixel, and {1, 1} makes
    // all the neighbours come from the one pixel.
    const struct { std::int32_t width, height; } sizes[] = {
        {1, 1}, {2, 3}, {7, 1}, {1, 6}, {33, 4}, {130, 9}, {301, 6}, {1000, 3}};
    std::mt19937 rng(2024);
    for (const auto size : sizes) {
        MemoryPicture source{size.width, size.height, {}};
        for (std::int32_t y = 0; y < size.height; ++y) {
            const Bytes row = RandomRow(rng, size.width);
            source.bytes.insert(source.bytes.end(), row.begin(), row.end());
        }
        for (const std::int32_t direction : {0, 1}) {
            for (const std::int32_t achromatic : {0, 1}) {
                FilterParams params = {};
                params.direction = direction;
                params.achromatic = achromatic;
                ASSERT_EQ(SaveSettings(params, settingsDir.c_str()), 1);
                MemoryPicture result{size.width, size.height, Bytes(source.bytes.size(), 0)};
                // Set again on every pass, because `result` is a new object each time round the
                // loop.
                gSource = &source;
                gResult = &result;
                FilterImage image{size.width, size.height};
                RowProc readCell = ReadFromSource, writeCell = WriteToResult;
                const RunEnvironment environment{AcquireZeroed, ReleaseBlock, IgnoreProgress, nullptr};
                ASSERT_EQ(RunFilter(params, &image, &writeCell, &readCell, settingsDir.c_str(), environment), 1);
                // The expected picture is built from a fresh contour record rather than from
                // `params`, so it doesn't depend on what the run did with its own record.
                EXPECT_EQ(result.bytes, ScalarRun(source, ContourRecord(direction), achromatic != 0).bytes)
                    << size.width << "x" << size.height << ", direction " << direction
                    << ", grey " << achromatic;
            }
        }
    }
    // Both pointers refer to locals of the loops above, which no longer exist here.
    gSource = gResult = nullptr;
    // rmdir removes only an empty folder, so the settings file has to go first.
    std::remove((settingsDir + kSettingsFileName).c_str());
    rmdir(folder);
}

}  // namespace
