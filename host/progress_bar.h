#pragma once
// A text progress bar. On a console it is redrawn in place with '\r'
// whenever the per cent changes; into a file or pipe only the finished bar
// is written, once, when the end message comes. Plain C++; the text goes to
// a sink of the caller's choosing.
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

class ProgressBar : public ProgressEvents {
public:
    ProgressBar(std::function<void(const std::string&)> sink, bool interactive)
        : sink_(std::move(sink)), interactive_(interactive) {}
    void OnProgress(std::int32_t percent) override;
    // Draws 100 % and ends the line; later calls do nothing.
    void OnEnd() override;
    // After the run: ends a line that a run without end message left open.
    void Close();

private:
    void Draw(std::int32_t percent);

    std::function<void(const std::string&)> sink_;
    bool interactive_;
    std::int32_t shown_ = -1;
    bool ended_ = false;
};

// "[#####-----]  50%" for a bar of `cells` cells; the per cent is clamped
// to 0..100.
std::string ProgressLine(std::int32_t percent, int cells);

}  // namespace kzhost
