#pragma once
// The progress of a whole job on the console: reading, filtering and
// writing each picture, and in a batch which picture of how many. Drawn in
// place with '\r' on a console only; into a file or pipe nothing is written.
// The line stays narrower than the console, or each redraw would wrap onto
// a new line. Plain C++; the text goes to a sink of the caller's choosing.
#include <cstdint>
#include <functional>
#include <string>

namespace kzhost {

// What the host's progress window passes on.
class ProgressEvents {
public:
    virtual ~ProgressEvents() = default;
    virtual void OnProgress(std::int32_t percent) = 0;
    virtual void OnEnd() = 0;
};

enum class Stage { Reading, Filtering, Writing };

class ProgressBar : public ProgressEvents {
public:
    // `columns` tells the console's width (0 when unknown: no limit); it is
    // asked at each picture and stage, so that a resized console is followed.
    ProgressBar(std::function<void(const std::string&)> sink, bool interactive, std::function<int()> columns = {})
        : sink_(std::move(sink)), interactive_(interactive), columns_(std::move(columns)) {}

    // Picture `index` (from 1) of `count`, named `name` (UTF-8).
    void StartPicture(int index, int count, const std::string& name);
    void StartStage(Stage stage);
    // Fraction 0..1 of the current stage.
    void StageProgress(double fraction);
    // The plug-in's messages during the filtering stage.
    void OnProgress(std::int32_t percent) override;
    void OnEnd() override;
    // Takes the bar off the line, so that a message can be written there.
    void Clear();

private:
    void Draw();

    void AskColumns();

    std::function<void(const std::string&)> sink_;
    bool interactive_;
    std::function<int()> columns_;
    int width_ = 0;
    std::string counter_;  // "(2/5) " in a batch
    std::string name_;
    Stage stage_ = Stage::Reading;
    double stageFraction_ = 0;
    std::string drawn_;
};

// "[#####-----]  50%" for a bar of `cells` cells; the per cent is clamped
// to 0..100.
std::string ProgressLine(std::int32_t percent, int cells);

// The bar's whole line, "[###---]  50% reading (2/5) name.png", for a
// console `columns` wide (0: no limit): at most columns - 1 wide, so that
// the cursor never reaches the edge. The name is shortened in the middle
// first ("a-long...name.png"), down to a few characters; then the bar.
std::string BarLine(std::int32_t percent, const std::string& stage, const std::string& counter,
                    const std::string& name, int columns);

// The columns that UTF-8 `text` takes on a console: East Asian wide
// characters two, every other character one.
int DisplayColumns(const std::string& text);

// `text` (UTF-8) in at most `columns` columns, its middle replaced by
// "..." when it is wider.
std::string ShortenMiddle(const std::string& text, int columns);

// The share of a picture's whole job done at `fraction` of `stage`: the
// filtering (with the decode ahead of it and the result encoded as it
// comes) takes most of it, reading (the header) a sliver.
double JobFraction(Stage stage, double fraction);

}  // namespace kzhost
