// kzhost's progress bar: the whole job in one bar drawn in place on a
// console, nothing at all into a file or pipe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/session/progress_bar.h"

namespace kzhost {
namespace {

// Collects the text the bar writes and replays it as a terminal would, from column 0. Each replay
// goes through the whole of written again, so a test can ask at any point, or put just a part of
// another screen's text into written and look at that alone.
struct Screen {
    std::string written;
    // A console this wide wraps a line that reaches its edge: how often the
    // bar would have spilled onto a new line.
    int Wraps(int width) const {
        // Counts one column for each UTF-8 character, wide ones included. A character that fills
        // the last column already counts as a wrap: at width 80 a line of 79 characters gives 0
        // and one of 80 gives 1.
        int wraps = 0, column = 0;
        for (char c : written) {
            if (c == '\r') {
                column = 0;
            } else if (c == '\b') {
                if (column > 0) --column;
            } else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && ++column == width) {
                ++wraps;
                column = 0;
            }
        }
        return wraps;
    }
    // What a terminal shows on the bar's line: '\r' returns, '\b' steps back.
    std::string Line() const {
        // Columns are bytes here, which matches a real screen for ASCII text only. A return erases
        // nothing, so what a shorter line does not write over stays: "abcdef", a return and "xy"
        // leave "xycdef".
        std::string line;
        std::size_t column = 0;
        for (char c : written) {
            if (c == '\r') {
                column = 0;
            } else if (c == '\b') {
                if (column > 0) --column;
            } else {
                if (column == line.size()) line += c; else line[column] = c;
                ++column;
            }
        }
        return line;
    }
};

TEST(KzhostProgressBar, CoversReadingFilteringAndWritingInOrder) {
    Screen screen;
    ProgressBar bar([&](const std::string& text) { screen.written += text; }, true);
    bar.StartPicture(2, 5, "in.png");
    std::vector<int> shown;
    // The number follows the closing bracket; stoi skips the blanks before it and stops at the
    // percent sign, so "]  50%" gives 50.
    auto percent = [&] { return std::stoi(screen.Line().substr(screen.Line().find(']') + 1)); };
    bar.StageProgress(0.5);
    shown.push_back(percent());
    EXPECT_NE(screen.Line().find("reading (2/5) in.png"), std::string::npos) << screen.Line();
    bar.StartStage(Stage::Filtering);
    bar.OnProgress(50);
    shown.push_back(percent());
    bar.OnEnd();
    shown.push_back(percent());
    bar.StartStage(Stage::Writing);
    bar.StageProgress(0.5);
    shown.push_back(percent());
    bar.StageProgress(1.0);
    shown.push_back(percent());
    // Equal neighbours pass too: the bar may stand still from one step to the next but must not go
    // back.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), 100);
    EXPECT_NE(screen.Line().find("writing (2/5) in.png"), std::string::npos) << screen.Line();
    EXPECT_EQ(screen.written.find('\n'), std::string::npos) << "drawn in place";

    // Line keeps old characters until they are overwritten, so the check passes only when Clear
    // has put blanks over the whole bar.
    bar.Clear();
    EXPECT_EQ(screen.Line().find_first_not_of(' '), std::string::npos) << "the line is free for a message";
}

TEST(KzhostProgressBar, PluginMessagesOutsideFilteringAndLongerLinesLeaveNoRest) {
    Screen screen;
    ProgressBar bar([&](const std::string& text) { screen.written += text; }, true);
    bar.StartPicture(1, 1, "a-rather-long-name-for-a-picture.png");
    bar.StartPicture(1, 1, "b.png");
    // Only the first name holds "long"; finding it would mean that the shorter second line left
    // the end of the first one standing.
    EXPECT_EQ(screen.Line().find("long"), std::string::npos) << screen.Line();
    const std::string before = screen.Line();
    bar.OnProgress(90);  // a message while reading moves nothing
    EXPECT_EQ(screen.Line(), before);
}

// Makes the same calls as a drawn run, Clear included, because even a single return or blank would
// end up in the redirected output.
TEST(KzhostProgressBar, WritesNothingOffAConsole) {
    std::string written;
    ProgressBar bar([&](const std::string& text) { written += text; }, false);
    bar.StartPicture(1, 2, "x.png");
    bar.StartStage(Stage::Filtering);
    bar.OnProgress(40);
    bar.OnEnd();
    bar.Clear();
    EXPECT_EQ(written, "");
}

TEST(KzhostProgressBar, FitsAnEightyColumnConsoleWithALongName) {
    const std::string name = "holiday-photos-2023-08-15-beach-panorama-stitched-final.png";
    ASSERT_EQ(name.size(), 59u);
    // The wider counter is the tight case: at 100% the bar takes 32 columns, the percentage 5, "
    // writing " 9 and "(12/12) " 8, which leaves 25 of 79 for the name: 11 from its start, three
    // dots and 11 from its end.
    for (int count : {1, 12}) {
        SCOPED_TRACE(count);
        Screen screen;
        ProgressBar bar([&](const std::string& text) { screen.written += text; }, true, [] { return 80; });
        bar.StartPicture(count, count, name);
        for (Stage stage : {Stage::Reading, Stage::Filtering, Stage::Writing}) {
            bar.StartStage(stage);
            for (int step = 0; step <= 100; ++step) bar.StageProgress(step / 100.0);
        }
        // The steps of all three stages are replayed, so a line that was too wide at any moment
        // shows.
        EXPECT_EQ(screen.Wraps(80), 0) << screen.Line();
        const std::string line = screen.Line();
        EXPECT_LE(DisplayColumns(line), 79);
        EXPECT_NE(line.find("[##############################] 100% writing "), std::string::npos) << line;
        EXPECT_NE(line.find(" holiday-pho"), std::string::npos) << line;
        EXPECT_NE(line.find("..."), std::string::npos) << line;
        EXPECT_NE(line.find("-final.png"), std::string::npos) << line;
        bar.Clear();
        EXPECT_EQ(screen.Wraps(80), 0);
    }
}

TEST(KzhostProgressBar, FollowsTheConsolesWidthAtEachStage) {
    Screen screen;
    int width = 140;
    ProgressBar bar([&](const std::string& text) { screen.written += text; }, true, [&] { return width; });
    bar.StartPicture(1, 1, std::string(70, 'n') + ".png");
    EXPECT_EQ(screen.Line().find("..."), std::string::npos) << "room for the whole name: " << screen.Line();
    // Narrowed: the next stage fits, and clearing the longer line before it
    // goes no further than the new width either.
    width = 60;
    // Marks where the output at the new width begins; the wide line before it would count as wraps
    // at 60.
    const std::size_t mark = screen.written.size();
    bar.StartStage(Stage::Filtering);
    Screen narrowed;
    narrowed.written = screen.written.substr(mark);
    EXPECT_EQ(narrowed.Wraps(60), 0) << narrowed.written;
    // The blanks that cover the old line are cut off, so only the new text is measured.
    const std::string line = narrowed.Line().substr(0, narrowed.Line().find_last_not_of(' ') + 1);
    EXPECT_LE(DisplayColumns(line), 59) << line;
    EXPECT_NE(line.find("..."), std::string::npos) << line;
    bar.Clear();
    narrowed.written = screen.written.substr(mark);
    EXPECT_EQ(narrowed.Wraps(60), 0);
}

// Three columns go to the dots and the rest is shared between start and end, an odd one going to
// the start: 12 columns leave 9, so 5 and 4. Below 3 columns there are no dots, only the start.
TEST(KzhostProgressBar, NamesShortenedInTheMiddle) {
    const struct {
        std::string text;
        int columns;
        std::string shortened;
    } cases[] = {
        {"short.png", 20, "short.png"},
        {"exactly-10", 10, "exactly-10"},
        {"abcdefghijklmnop.png", 12, "abcde....png"},
        {"abcdefghij", 8, "abc...ij"},
        {"abcd", 3, "..."},
        {"abcd", 2, "ab"},
        {"abcd", 0, ""},
        // Wide characters take two columns and are never cut in half.
        {"\u5199\u771F\u5199\u771F\u5199\u771F.png", 12, "\u5199\u771F....png"},
        {"\u5199\u771F\u5199\u771F\u5199\u771F.png", 10, "\u5199\u771F...png"},
        {"\u5199\u771F\u5199\u771F\u5199\u771F.png", 16, "\u5199\u771F\u5199\u771F\u5199\u771F.png"},
        {"caf\u00E9-na\u00EFve-\u00FCber.png", 12, "caf\u00E9-....png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.columns));
        const std::string shortened = ShortenMiddle(c.text, c.columns);
        EXPECT_EQ(shortened, c.shortened);
        // Not an equality, because a wide character that does not fit its share leaves a column
        // free: two of them, the dots and ".png" take 11 of 12.
        EXPECT_LE(DisplayColumns(shortened), c.columns);
    }
    EXPECT_EQ(DisplayColumns("\u5199\u771F.png"), 8);
    EXPECT_EQ(DisplayColumns("caf\u00E9"), 4);
}

// At 40 columns the name has shrunk to 12 and the bar to 3 cells; at 20 the bar is empty and the
// line is cut inside the counter.
TEST(KzhostProgressBar, TheBarGivesWayOnlyAfterTheName) {
    const std::string name = std::string(40, 'n') + ".png";
    const struct {
        int columns;
        const char* start;  // how the line begins
    } cases[] = {
        {0, "[#########"},    // no console width known: the whole line
        {200, "[#########"},  // room enough
        {80, "[###############---------------]  50% filtering (3/9) nnnnnnnnnnn...nnnnnnn.png"},
        {40, "[#--]  50% filtering (3/9) nnnnn....png"},
        {20, "[]  50% filtering ("},
        {8, "[]  50%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        const std::string line = BarLine(50, "filtering", "(3/9) ", name, c.columns);
        EXPECT_EQ(line.rfind(c.start, 0), 0u) << line;
        if (c.columns > 0) {
            // One column stays free, since a line that reaches the edge wraps: the line for 80 is
            // 79 wide.
            EXPECT_LT(DisplayColumns(line), c.columns) << line;
        }
        if (c.columns == 0 || c.columns == 200) {
            EXPECT_NE(line.find(name), std::string::npos) << line;
        }
    }
}

// The Japanese stage names take two columns a character, and the line
// still fits its console.
TEST(KzhostProgressBar, AJapaneseStageNameFitsItsColumns) {
    const std::string name = std::string(40, 'n') + ".png";
    for (const int columns : {80, 40, 20}) {
        const std::string line = BarLine(50, "処理中", "(3/9) ", name, columns);
        EXPECT_LT(DisplayColumns(line), columns) << line;
        // At 20 columns even an empty bar with this text would need 21, so the counter cannot be
        // whole there.
        if (columns >= 40) EXPECT_NE(line.find("50% 処理中 (3/9) "), std::string::npos) << line;
    }
    EXPECT_EQ(DisplayColumns("処理中"), 6);
}

// Reading is the header alone and nothing moves it; the plug-in's
// progress, which the decode ahead of it paces, moves most of the bar.
TEST(KzhostProgressBar, ThePlugInsProgressMovesMostOfTheBar) {
    Screen screen;
    ProgressBar bar([&](const std::string& text) { screen.written += text; }, true);
    auto percent = [&] { return std::stoi(screen.Line().substr(screen.Line().find(']') + 1)); };
    bar.StartPicture(1, 1, "in.png");
    bar.StartStage(Stage::Filtering);
    const int filterStart = percent();
    bar.OnProgress(100);
    const int filterEnd = percent();
    EXPECT_LE(filterStart, 5);
    EXPECT_GE(filterEnd - filterStart, 75);
    EXPECT_LT(filterEnd, 100);  // the rest of the encode and the commit still to come
}

// Percentages are held within 0 to 100 and cells are rounded down, so 55% of 10 cells fills 5.
// Each stage has to end where the next begins, or the bar would jump at the change.
TEST(KzhostProgressBar, LineAndStageShares) {
    EXPECT_EQ(ProgressLine(-5, 10), "[----------]   0%");
    EXPECT_EQ(ProgressLine(55, 10), "[#####-----]  55%");
    EXPECT_EQ(ProgressLine(250, 10), "[##########] 100%");
    EXPECT_DOUBLE_EQ(JobFraction(Stage::Reading, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(JobFraction(Stage::Writing, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(JobFraction(Stage::Reading, 1.0), JobFraction(Stage::Filtering, 0.0));
    EXPECT_DOUBLE_EQ(JobFraction(Stage::Filtering, 1.0), JobFraction(Stage::Writing, 0.0));
    EXPECT_DOUBLE_EQ(JobFraction(Stage::Filtering, 7.0), JobFraction(Stage::Filtering, 1.0));
}

}  // namespace
}  // namespace kzhost
