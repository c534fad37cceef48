#include "host/session/progress_bar.h"

#include <algorithm>

namespace kzhost {
namespace {

constexpr int kCells = 30;
// Where each stage starts and ends in a picture's bar, from timings of a
// 12-megapixel PNG: decoding about a third, the filter a few per cent,
// encoding the rest.
constexpr double kStageStart[] = {0.0, 0.35, 0.40};
constexpr double kStageEnd[] = {0.35, 0.40, 1.0};
constexpr const char* kStageName[] = {"reading", "filtering", "writing"};

}  // namespace

std::string ProgressLine(std::int32_t percent, int cells) {
    percent = std::clamp<std::int32_t>(percent, 0, 100);
    const int filled = static_cast<int>(percent * cells / 100);
    std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(cells - filled), '-') + "] ";
    const std::string number = std::to_string(percent);
    return line + std::string(3 - number.size(), ' ') + number + "%";
}

double JobFraction(Stage stage, double fraction) {
    const auto i = static_cast<std::size_t>(stage);
    return kStageStart[i] + (kStageEnd[i] - kStageStart[i]) * std::clamp(fraction, 0.0, 1.0);
}

void ProgressBar::StartPicture(int index, int count, const std::string& name) {
    label_ = count > 1 ? "(" + std::to_string(index) + "/" + std::to_string(count) + ") " + name : name;
    stage_ = Stage::Reading;
    stageFraction_ = 0;
    Draw();
}

void ProgressBar::StartStage(Stage stage) {
    stage_ = stage;
    stageFraction_ = 0;
    Draw();
}

void ProgressBar::StageProgress(double fraction) {
    stageFraction_ = fraction;
    Draw();
}

void ProgressBar::OnProgress(std::int32_t percent) {
    if (stage_ == Stage::Filtering) StageProgress(percent / 100.0);
}

void ProgressBar::OnEnd() {
    if (stage_ == Stage::Filtering) StageProgress(1.0);
}

void ProgressBar::Clear() {
    if (!interactive_ || drawn_.empty()) return;
    sink_("\r" + std::string(drawn_.size(), ' ') + "\r");
    drawn_.clear();
}

void ProgressBar::Draw() {
    if (!interactive_) return;
    const auto percent = static_cast<std::int32_t>(JobFraction(stage_, stageFraction_) * 100.0);
    std::string line = ProgressLine(percent, kCells) + " " + kStageName[static_cast<std::size_t>(stage_)] + " " + label_;
    // Redraw only what changed: the plug-in sends a message every fifth row.
    if (line == drawn_) return;
    const std::size_t clear = drawn_.size() > line.size() ? drawn_.size() - line.size() : 0;
    sink_("\r" + line + std::string(clear, ' ') + std::string(clear, '\b'));
    drawn_ = line;
}

}  // namespace kzhost
