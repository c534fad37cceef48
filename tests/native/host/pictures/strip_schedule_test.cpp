// The strip schedule: the strips' geometry, and the one rule for the row
// above a strip: a strip goes to the coder once its rows and the strip above
// it are complete; its rows are fixed from then on, and so is the row above
// it; a row of a strip not gone may still change.
#include <gtest/gtest.h>

#include <vector>

#include "host/pictures/strip_schedule.h"

namespace {

using kzhost::StripSchedule;

TEST(StripSchedule, StripsHoldWholeRowsOfAboutTheBytesAsked) {
    struct Case {
        std::uint64_t rowBytes, stripBytes;
        std::int32_t rows;
    } const cases[] = {
        {300, 1000, 3}, {300, 900, 3}, {300, 899, 2}, {3000, 1000, 1}, {3, std::uint64_t{1} << 40, StripSchedule::kMostStripRows},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripSchedule::RowsPerStrip(c.rowBytes, c.stripBytes), c.rows) << c.rowBytes << " " << c.stripBytes;
    }
    const StripSchedule schedule(10, 4);  // rows 0-3, 4-7, 8-9
    ASSERT_EQ(schedule.strips(), 3u);
    const std::int32_t first[] = {0, 4, 8}, end[] = {4, 8, 10};
    for (std::size_t s = 0; s < 3; ++s) {
        EXPECT_EQ(schedule.FirstRow(s), first[s]);
        EXPECT_EQ(schedule.EndRow(s), end[s]);
    }
    for (std::int32_t y = 0; y < 10; ++y) EXPECT_EQ(schedule.StripOf(y), static_cast<std::size_t>(y / 4)) << y;
}

// Strips of two rows: 0-1, 2-3, 4-5. Each step completes a row and names
// the strips that go then, and the rows still open after it.
TEST(StripSchedule, AStripGoesOnceItsRowsAndTheStripAboveAreComplete) {
    struct Step {
        std::int32_t row;
        std::vector<std::size_t> released;
        std::vector<bool> open;  // rows 0-5
    } const steps[] = {
        // Strip 1 complete, but not strip 0: nothing goes, every row open.
        {2, {}, {true, true, true, true, true, true}},
        {3, {}, {true, true, true, true, true, true}},
        // Strip 2 complete, strip 1 above it too: strip 2 goes, and row 3
        // (the row above it) is fixed with it.
        {5, {}, {true, true, true, true, true, true}},
        {4, {2}, {true, true, true, false, false, false}},
        // Told twice, a row counts once: strip 0 is not complete yet.
        {0, {}, {true, true, true, false, false, false}},
        {0, {}, {true, true, true, false, false, false}},
        // Strip 0 complete: it goes, and strip 1 that waited for it.
        {1, {0, 1}, {false, false, false, false, false, false}},
        // A row of a strip gone counts for nothing.
        {2, {}, {false, false, false, false, false, false}},
    };
    StripSchedule schedule(6, 2);
    for (const Step& step : steps) {
        const StripSchedule::Release release = schedule.Complete(step.row);
        std::vector<std::size_t> released;
        for (std::size_t s = release.first; s < release.first + release.count; ++s) released.push_back(s);
        EXPECT_EQ(released, step.released) << "row " << step.row;
        for (std::int32_t y = 0; y < 6; ++y) {
            EXPECT_EQ(schedule.Open(y), step.open[static_cast<std::size_t>(y)]) << "row " << step.row << ", open " << y;
        }
    }
}

TEST(StripSchedule, AForcedStripGoesWithItsRowsIncomplete) {
    StripSchedule schedule(6, 2);
    schedule.Complete(0);
    schedule.Force(0);
    EXPECT_TRUE(schedule.Gone(0));
    EXPECT_FALSE(schedule.Open(0));
    EXPECT_FALSE(schedule.Open(1));
    EXPECT_TRUE(schedule.Open(2));
    // Its rows completed later count for nothing.
    EXPECT_EQ(schedule.Complete(1).count, 0u);
    EXPECT_FALSE(schedule.Open(1));
}

}  // namespace
