#pragma once
// The progress of a whole job on the console: reading, filtering and
// writing each picture, and in a batch which picture of how many. Drawn in
// place with '\r' on a console only; into a file or pipe nothing is written.
// Plain C++; the text goes to a sink of the caller's choosing.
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
    ProgressBar(std::function<void(const std::string&)> sink, bool interactive)
        : sink_(std::move(sink)), interactive_(interactive) {}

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

    std::function<void(const std::string&)> sink_;
    bool interactive_;
    std::string label_;
    Stage stage_ = Stage::Reading;
    double stageFraction_ = 0;
    std::string drawn_;
};

// "[#####-----]  50%" for a bar of `cells` cells; the per cent is clamped
// to 0..100.
std::string ProgressLine(std::int32_t percent, int cells);

// The share of a picture's whole job done at `fraction` of `stage`: reading
// and writing take most of a run's time, the filter a small part.
double JobFraction(Stage stage, double fraction);

}  // namespace kzhost
