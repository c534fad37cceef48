#include "host/session/progress_bar.h"

#include <algorithm>
#include <vector>

#include "host/system/host_words.h"

namespace kzhost {
namespace {

constexpr int kCells = 30;
// The fewest columns a shortened name keeps before the bar gives up cells.
constexpr int kShortestName = 12;
// ASCII, which every console font shows.
const std::string kEllipsis = "...";
// Where each stage starts and ends in a picture's bar, from --timings of a
// 12-megapixel PNG on eight cores (3, 110 and 8 + 25 ms): reading is the
// header alone (on one processor the whole decode too, which nothing
// tells), the filter, with the decode ahead of it and the result encoded as
// it comes, most of the time and moved by the plug-in's progress, and what
// is left to encode, write and commit the rest, moved by the strips
// delivered.
constexpr double kStageStart[] = {0.0, 0.02, 0.80};
constexpr double kStageEnd[] = {0.02, 0.80, 1.0};
// The stages' names, in the messages' language.
const char* StageName(std::size_t stage) {
    constexpr HostWords kinds[] = {HostWords::StageReading, HostWords::StageFiltering, HostWords::StageWriting};
    return HostWordsOf(kinds[stage]);
}

// The code points of UTF-8 text, each with its bytes and its columns.
struct Character {
    std::size_t offset;
    std::size_t size;
    int columns;
};

int Columns(std::uint32_t c) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) ||
                      (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                      (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) ||
                      (c >= 0x20000 && c <= 0x3FFFD);
    return wide ? 2 : 1;
}

std::vector<Character> Characters(const std::string& text) {
    std::vector<Character> characters;
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t size = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        size = std::min(size, text.size() - at);
        std::uint32_t c = size == 1 ? lead : lead & (0x7Fu >> size);
        for (std::size_t i = 1; i < size; ++i) c = (c << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
        characters.push_back({at, size, Columns(c)});
        at += size;
    }
    return characters;
}

// The longest start of `text` within `columns`.
std::string Head(const std::string& text, int columns) {
    std::size_t end = 0;
    for (const Character& c : Characters(text)) {
        if (c.columns > columns) break;
        columns -= c.columns;
        end = c.offset + c.size;
    }
    return text.substr(0, end);
}

// `columns`, but less than a console `width` wide (0: no limit).
int Within(int columns, int width) { return width > 0 ? std::min(columns, width - 1) : columns; }

}  // namespace

int DisplayColumns(const std::string& text) {
    int columns = 0;
    for (const Character& c : Characters(text)) columns += c.columns;
    return columns;
}

std::string ShortenMiddle(const std::string& text, int columns) {
    if (DisplayColumns(text) <= columns) return text;
    if (columns < static_cast<int>(kEllipsis.size())) return Head(text, columns);
    const std::vector<Character> characters = Characters(text);
    // The head gets the odd column; the tail keeps the extension in sight.
    const int room = columns - static_cast<int>(kEllipsis.size());
    int headRoom = room - room / 2;
    int tailRoom = room / 2;
    std::size_t headEnd = 0;
    for (std::size_t i = 0; i < characters.size() && characters[i].columns <= headRoom; ++i) {
        headRoom -= characters[i].columns;
        headEnd = characters[i].offset + characters[i].size;
    }
    std::size_t tailStart = text.size();
    for (std::size_t i = characters.size(); i-- > 0 && characters[i].columns <= tailRoom;) {
        tailRoom -= characters[i].columns;
        tailStart = characters[i].offset;
    }
    return text.substr(0, headEnd) + kEllipsis + text.substr(tailStart);
}

std::string BarLine(std::int32_t percent, const std::string& stage, const std::string& counter,
                    const std::string& name, int columns) {
    const auto line = [&](int cells, const std::string& shownName) {
        return ProgressLine(percent, cells) + " " + stage + " " + counter + shownName;
    };
    const std::string whole = line(kCells, name);
    if (columns <= 0 || DisplayColumns(whole) < columns) return whole;
    const int room = columns - 1;
    const int fixed = DisplayColumns(line(kCells, ""));
    const int nameColumns = std::min(DisplayColumns(name), kShortestName);
    // Cells go once the name is down to its shortest.
    const int cells = std::clamp(kCells - (fixed + nameColumns - room), 0, kCells);
    const std::string shortened = line(cells, ShortenMiddle(name, room - DisplayColumns(line(cells, ""))));
    // A console narrower than even that: the line's start.
    return DisplayColumns(shortened) <= room ? shortened : Head(shortened, room);
}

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

void ProgressBar::AskColumns() {
    if (interactive_ && columns_) width_ = columns_();
}

void ProgressBar::StartPicture(int index, int count, const std::string& name) {
    counter_ = count > 1 ? "(" + std::to_string(index) + "/" + std::to_string(count) + ") " : "";
    name_ = name;
    AskColumns();
    stage_ = Stage::Reading;
    stageFraction_ = 0;
    Draw();
}

void ProgressBar::StartStage(Stage stage) {
    AskColumns();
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
    sink_("\r" + std::string(static_cast<std::size_t>(Within(DisplayColumns(drawn_), width_)), ' ') + "\r");
    drawn_.clear();
}

void ProgressBar::Draw() {
    if (!interactive_) return;
    const auto percent = static_cast<std::int32_t>(JobFraction(stage_, stageFraction_) * 100.0);
    std::string line = BarLine(percent, StageName(static_cast<std::size_t>(stage_)), counter_, name_, width_);
    // Redraw only what changed: the plug-in sends a message every fifth row.
    if (line == drawn_) return;
    // The rest of a longer line goes, within the console's width: one that
    // was narrowed since has wrapped that line already.
    const int columns = DisplayColumns(line);
    const auto clear = static_cast<std::size_t>(std::max(0, Within(DisplayColumns(drawn_), width_) - columns));
    sink_("\r" + line + std::string(clear, ' ') + std::string(clear, '\b'));
    drawn_ = line;
}

}  // namespace kzhost
