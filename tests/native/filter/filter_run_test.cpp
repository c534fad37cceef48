// The filter run natively: the run's contract (run_contract_cases.h) through
// RunFilter with the test host's own environment, and what only a native
// run shows: the record the run leaves, a refused scratch block, and the
// run's arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filter/filter_run.h"
#include "run_contract_cases.h"
#include "run_host/run_host.h"
#include "run_host/settings_folder.h"
#include "settings/filter_params.h"

namespace {

using run_cases::kMax;
using run_cases::kMin;
using run_cases::RandomPicture;
using run_host::Host;
using Kind = run_host::Event::Kind;

// RunFilter over a settings folder of its own, with a record kept from run
// to run as the module keeps its own.
class NativeRun {
public:
    static constexpr const char* kName = "RunFilter";
    static constexpr bool kHostBlock = true;

    // A fatal assertion leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void Ready() { ASSERT_TRUE(folder_.created()); }
    std::int32_t Run(Host& host) { return host.Run(record_, folder_.dir().c_str()); }
    bool WriteSettings(const std::vector<std::uint8_t>& bytes) { return folder_.Write(bytes); }
    bool HasSettingsFile() const { return folder_.HasFile(); }
    // Points to the record shared by all NativeRun objects, so what it shows is the state after
    // the latest run of any of them.
    FilterParams* Record() { return &record_; }
    // The host's events show any block the run asked for.
    void ExpectNothingLeft(const std::function<void()>& run) { run(); }

private:
    // Static, so a new NativeRun starts with the values the last one left behind, while its
    // settings folder is its own. A test must not expect a zeroed record.
    static inline FilterParams record_ = {};
    run_host::SettingsFolder folder_;
};

}  // namespace

namespace run_cases {
// The macro builds other names from the suite's name, so it has to be used inside the suite's
// namespace with the name unqualified.
INSTANTIATE_TYPED_TEST_SUITE_P(Native, RunContract, NativeRun, SideName);
}  // namespace run_cases

namespace {

void ExpectContourKernelIn(const FilterParams& record, std::int32_t direction) {
    // Only 0 gives the positive kernel; every other value, kMin among them, counts as negated.
    const std::int32_t s = direction == 0 ? 1 : -1;
    const std::vector<std::int32_t> expected = {0, 2 * s, 0, 2 * s, -8 * s, 2 * s, 0, 2 * s, 0};
    EXPECT_EQ(std::vector<std::int32_t>(record.weights, record.weights + 9), expected);
    EXPECT_EQ(record.bias, 0);
    EXPECT_EQ(record.divisor, 1);
    EXPECT_EQ(record.useByte2, 1);
    EXPECT_EQ(record.useByte1, 1);
    EXPECT_EQ(record.useByte0, 1);
    // The direction is expected back exactly as stored: kMin must not be turned into 1.
    EXPECT_EQ(record.direction, direction);
}

TEST(FilterRun, NoScratchMemoryReturnsZeroButLeavesTheKernel) {
    // The second pass expects the opposite signs, so the kernel left in the shared record by the
    // first can't satisfy it.
    for (const std::int32_t direction : {0, 1}) {
        SCOPED_TRACE("direction " + std::to_string(direction));
        NativeRun side;
        ASSERT_NO_FATAL_FAILURE(side.Ready());
        ASSERT_TRUE(side.WriteSettings(run_host::SettingsImage(direction, 1)));
        const run_host::Picture picture = RandomPicture(4, 4, 9);
        Host host(picture);
        host.refuseBlock = true;
        EXPECT_EQ(side.Run(host), 0);
        // For width 4 the block is 4 + 25 = 29 words a row, times 7 rows of 4-byte words, so 29 *
        // 28 = 812 bytes. A single event also means no release of the block that was never given.
        EXPECT_EQ(host.events, (std::vector<run_host::Event>{{Kind::kAcquire, 29 * 28}}))
            << "one request for the block, then nothing";
        EXPECT_TRUE(host.faults.empty()) << "first fault: " << run_cases::FirstOf(host.faults);
        EXPECT_EQ(host.source.bytes, picture.bytes);
        ExpectContourKernelIn(*side.Record(), direction);
    }
}

TEST(FilterRun, TheKernelItUsedStaysInParams) {
    for (const std::int32_t direction : {0, 1, kMin}) {
        SCOPED_TRACE("direction " + std::to_string(direction));
        NativeRun side;
        ASSERT_NO_FATAL_FAILURE(side.Ready());
        ASSERT_TRUE(side.WriteSettings(run_host::SettingsImage(direction, 0)));
        Host host(RandomPicture(3, 2, 5));
        EXPECT_EQ(side.Run(host), 1);
        ExpectContourKernelIn(*side.Record(), direction);
    }
}

TEST(FilterRunArithmetic, ProgressPercentStaysInRangeForAnyHeight) {
    struct Case {
        std::int32_t row, height, percent;
    };
    // Rows count from 0, so the percentage stays below 100: 475 of 480 is 98.95 and truncates to
    // 98. In the fourth case 21474840 * 100 = 2147484000, just over the 32-bit limit of
    // 2147483647.
    const Case cases[] = {
        {0, 1, 0},
        {5, 10, 50},
        {475, 480, 98},
        // Past 21,474,840 rows, row x 100 leaves 32 bits.
        {21474840, 21474841, 99},
        {21474845, 30000000, 71},
        {kMax / 2, kMax, 49},
        {kMax - 1, kMax, 99},
        {kMax - 5, kMax, 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgressPercent(c.row, c.height), c.percent) << c.row << " of " << c.height;
    }
}

TEST(FilterRunArithmetic, ScratchBlockIsSevenRowsOfWidthPlus25Words) {
    struct Case {
        std::int32_t width;
        std::uint64_t bytes;
    };
    // Each size is (width + 25) * 28. The third and fourth widths lie either side of 2^31 - 1
    // bytes, and for kMax even width + 25 no longer fits in 32 bits, so the sum itself must be
    // widened.
    const Case cases[] = {{1, 728}, {640, 18620}, {76695819, 2147483632},
                          {76695820, 2147483660}, {kMax, 60129542816}};
    for (const Case& c : cases) EXPECT_EQ(ScratchBlockBytes(c.width), c.bytes) << c.width;
}

TEST(FilterRunArithmetic, MakeRowAchromaticTruncatesTheMean) {
    std::vector<std::uint8_t> row = {255, 0, 2, 1, 1, 0, 255, 255, 255, 0, 0, 0, 10, 20, 31};
    // Three extra bytes behind the five pixels must keep 0x5A, which shows that the function stops
    // at the row's end.
    std::vector<std::uint8_t> exact(row.size() + 3, 0x5A);
    std::copy(row.begin(), row.end(), exact.begin());
    // The first pixel sums to 257 and gives 85, the second to 2 and gives 0, the last to 61 and
    // gives 20; rounding would have made the first 86 and the second 1.
    MakeRowAchromatic(exact.data(), 5);
    EXPECT_EQ(exact, (std::vector<std::uint8_t>{85, 85, 85, 0, 0, 0, 255, 255, 255, 0, 0, 0,
                                                20, 20, 20, 0x5A, 0x5A, 0x5A}));
}

}  // namespace
