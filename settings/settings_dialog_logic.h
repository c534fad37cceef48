#pragma once
// The settings dialog's decisions, free of any window system: how a click on
// the check box changes `achromatic`, which radio button shows a stored
// direction, and where a centred window goes.
#include <cstdint>

#include "resources/resource_ids.h"

// Control IDs of the dialog template.
constexpr int kAchromaticBoxId = IDC_ACHROMATIC;
constexpr int kFirstDirectionId = IDC_DIRECTION_DOWN;  // direction 0
constexpr int kLastDirectionId = IDC_DIRECTION_UP;     // direction 1
static_assert(kLastDirectionId == kFirstDirectionId + 1, "direction = ID - first ID");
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
