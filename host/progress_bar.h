#pragma once
// A text progress bar, redrawn in place with '\r' whenever the per cent
// changes. Plain C++; the text goes to a sink of the caller's choosing.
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
    explicit ProgressBar(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}
    void OnProgress(std::int32_t percent) override;
    // Draws 100 % and ends the line; later calls do nothing.
    void OnEnd() override;
    bool ended() const { return ended_; }

private:
    void Draw(std::int32_t percent);

    std::function<void(const std::string&)> sink_;
    std::int32_t shown_ = -1;
    bool ended_ = false;
};

// "[#####-----]  50%" for a bar of `cells` cells; the per cent is clamped
// to 0..100.
std::string ProgressLine(std::int32_t percent, int cells);

}  // namespace kzhost
