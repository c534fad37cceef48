// The strip schedule: the strips' geometry, and the one rule for the row
// above a strip: a strip goes to the coder once its rows and the strips
// above and below it are complete; its rows are fixed from then on, and so
// is the row above it; a row of a strip not gone may still change.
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
TEST(StripSchedule, AStripGoesOnceItsRowsAndTheStripsAboveAndBelowAreComplete) {
    struct Step {
        std::int32_t row;
        std::vector<std::size_t> released;
        std::vector<bool> open;  // rows 0-5
    };
    struct Order {
        const char* name;
        std::vector<Step> steps;
    } const orders[] = {
        {"middle, bottom, then top",
         {
             // Strip 1 complete, but not strip 0: nothing goes, every row open.
             {2, {}, {true, true, true, true, true, true}},
             {3, {}, {true, true, true, true, true, true}},
             // The last strip complete: it waits for the result's end.
             {5, {}, {true, true, true, true, true, true}},
             {4, {}, {true, true, true, true, true, true}},
             // Told twice, a row counts once: strip 0 is not complete yet.
             {0, {}, {true, true, true, true, true, true}},
             {0, {}, {true, true, true, true, true, true}},
             // Strip 0 complete: it goes, and strip 1 that waited for it,
             // fixing row 3 above the last strip.
             {1, {0, 1}, {false, false, false, false, true, true}},
             // A row of a strip gone counts for nothing.
             {2, {}, {false, false, false, false, true, true}},
         }},
        {"top down",
         {
             // Strip 0 complete, strip 1 not: strip 0 waits, its last row
             // (row 1) open with the rest.
             {0, {}, {true, true, true, true, true, true}},
             {1, {}, {true, true, true, true, true, true}},
             {2, {}, {true, true, true, true, true, true}},
             // Strip 1 complete: strip 0 goes; strip 1 waits for strip 2.
             {3, {0}, {false, false, true, true, true, true}},
             {4, {}, {false, false, true, true, true, true}},
             // The last strip complete: strip 1 above it goes.
             {5, {1}, {false, false, false, false, true, true}},
         }},
        {"bottom up",
         {
             {5, {}, {true, true, true, true, true, true}},
             {4, {}, {true, true, true, true, true, true}},
             {3, {}, {true, true, true, true, true, true}},
             {2, {}, {true, true, true, true, true, true}},
             {1, {}, {true, true, true, true, true, true}},
             {0, {0, 1}, {false, false, false, false, true, true}},
         }},
    };
    for (const Order& order : orders) {
        StripSchedule schedule(6, 2);
        for (const Step& step : order.steps) {
            const StripSchedule::Release release = schedule.Complete(step.row);
            std::vector<std::size_t> released;
            for (std::size_t s = release.first; s < release.first + release.count; ++s) released.push_back(s);
            EXPECT_EQ(released, step.released) << order.name << ", row " << step.row;
            for (std::int32_t y = 0; y < 6; ++y) {
                EXPECT_EQ(schedule.Open(y), step.open[static_cast<std::size_t>(y)])
                    << order.name << ", row " << step.row << ", open " << y;
            }
        }
    }
}

// Strips of one row: completing row 1 lets strips 0 to 2 go at once; the
// last strip waits.
TEST(StripSchedule, OneRowCanReleaseItsStripAndBothNeighbours) {
    StripSchedule schedule(4, 1);
    for (std::int32_t y : {0, 2, 3}) EXPECT_EQ(schedule.Complete(y).count, 0u) << y;
    const StripSchedule::Release release = schedule.Complete(1);
    EXPECT_EQ(release.first, 0u);
    EXPECT_EQ(release.count, 3u);
    EXPECT_TRUE(schedule.Open(3));
    EXPECT_FALSE(schedule.Gone(3));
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
