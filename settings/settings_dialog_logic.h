#pragma once
// The settings dialog's decisions, free of any window system: how a click on
// the check box changes `achromatic`, which radio button shows a stored
// direction, and where a centred window goes.
#include <cstdint>

// Control IDs of the dialog template (resources/resource_ids.h holds the same
// numbers for the resource compiler).
constexpr int kAchromaticBoxId = 100;
constexpr int kFirstDirectionId = 110;   // direction 0
constexpr int kLastDirectionId = 111;    // direction 1
// An ID outside kFirstDirectionId..kLastDirectionId: asking to check it
// clears both radio buttons.
constexpr int kNoDirectionId = 0;

// A click on the check box: 0 becomes 1, anything else becomes 0.
std::int32_t ToggledAchromatic(std::int32_t achromatic);

// The radio button that shows `direction`, or kNoDirectionId for a value
// outside 0..1. Never overflows, whatever the stored value.
int DirectionRadioId(std::int32_t direction);

struct WindowOrigin {
    std::int32_t x;
    std::int32_t y;
};

// Top-left corner that centres a window of the given outer size on a screen
// of the given size: (screen - size) / 2, a signed division that truncates
// toward zero (a window 3 pixels wider than the screen goes to x = -1).
WindowOrigin CenteredOrigin(std::int32_t screenWidth, std::int32_t screenHeight,
                            std::int32_t width, std::int32_t height);
