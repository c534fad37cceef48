/*
 * Turns per cents into bar text for the sink. Drawing records the per cent shown, which suppresses
 * repeats and tells Close whether a line is open; once ended, nothing more is drawn.
 */
#include "host/progress_bar.h"

#include <algorithm>

namespace kzhost {
namespace {

constexpr int kCells = 40;

}  // namespace

std::string ProgressLine(std::int32_t percent, int cells) {
    percent = std::clamp<std::int32_t>(percent, 0, 100);
    // Rounds down: 99 % of 40 cells fills 39, so only 100 % looks full.
    const int filled = static_cast<int>(percent * cells / 100);
    std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(cells - filled), '-') + "] ";
    const std::string number = std::to_string(percent);
    // Padding to three digits keeps redrawn lines equally long, leaving no old characters behind.
    return line + std::string(3 - number.size(), ' ') + number + "%";
}

void ProgressBar::OnProgress(std::int32_t percent) {
    if (!interactive_ || ended_ || percent == shown_) return;
    Draw(percent);
}

void ProgressBar::OnEnd() {
    if (ended_) return;
    Draw(100);
    sink_("\n");
    ended_ = true;
}

void ProgressBar::Close() {
    if (interactive_ && shown_ >= 0 && !ended_) sink_("\n");
    ended_ = true;
}

void ProgressBar::Draw(std::int32_t percent) {
    shown_ = percent;
    sink_((interactive_ ? "\r" : "") + ProgressLine(percent, kCells));
}

}  // namespace kzhost
