// kzhost's progress bar: the whole job in one bar drawn in place on a
// console, nothing at all into a file or pipe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/session/progress_bar.h"

namespace kzhost {
namespace {

struct Screen {
    std::string written;
    // What a terminal shows on the bar's line: '\r' returns, '\b' steps back.
    std::string Line() const {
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
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown.back(), 100);
    EXPECT_NE(screen.Line().find("writing (2/5) in.png"), std::string::npos) << screen.Line();
    EXPECT_EQ(screen.written.find('\n'), std::string::npos) << "drawn in place";

    bar.Clear();
    EXPECT_EQ(screen.Line().find_first_not_of(' '), std::string::npos) << "the line is free for a message";
}

TEST(KzhostProgressBar, PluginMessagesOutsideFilteringAndLongerLinesLeaveNoRest) {
    Screen screen;
    ProgressBar bar([&](const std::string& text) { screen.written += text; }, true);
    bar.StartPicture(1, 1, "a-rather-long-name-for-a-picture.png");
    bar.StartPicture(1, 1, "b.png");
    EXPECT_EQ(screen.Line().find("long"), std::string::npos) << screen.Line();
    const std::string before = screen.Line();
    bar.OnProgress(90);  // a message while reading moves nothing
    EXPECT_EQ(screen.Line(), before);
}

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
