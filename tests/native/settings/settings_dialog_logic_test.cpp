// The settings dialog's decisions: the check box's toggle, the radio button
// for a stored direction, and the centring arithmetic.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "settings/settings_dialog_logic.h"

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

}  // namespace

TEST(SettingsDialogLogic, AchromaticClickTurnsZeroIntoOneAndAllElseIntoZero) {
    const struct { std::int32_t stored, clicked; } cases[] = {
        {0, 1}, {1, 0}, {5, 0}, {-1, 0}, {kMax, 0}, {kMin, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ToggledAchromatic(c.stored), c.clicked) << "stored " << c.stored;
    }
}

TEST(SettingsDialogLogic, OnlyDirectionsZeroAndOneHaveARadioButton) {
    const struct { std::int32_t direction; int id; } cases[] = {
        {0, 110}, {1, 111}, {2, kNoDirectionId}, {7, kNoDirectionId},
        {-1, kNoDirectionId}, {kMax, kNoDirectionId}, {kMax - 110, kNoDirectionId},
        {kMin, kNoDirectionId}};
    for (const auto& c : cases) {
        EXPECT_EQ(DirectionRadioId(c.direction), c.id) << "direction " << c.direction;
    }
    // "None" must not name either radio button, or it would check it.
    EXPECT_TRUE(kNoDirectionId < kFirstDirectionId || kNoDirectionId > kLastDirectionId);
}

TEST(SettingsDialogLogic, CentringHalvesTheSpareRoomTowardZero) {
    const struct { std::int32_t screenW, screenH, w, h, x, y; } cases[] = {
        {1024, 768, 246, 181, 389, 293},     // odd spare room on both axes
        {1024, 768, 1024, 768, 0, 0},        // exactly the screen
        {100, 60, 103, 65, -1, -2},          // larger than the screen: -3/2 is -1, -5/2 is -2
        {640, 480, 0, 0, 320, 240},
        {kMax, kMax, kMin, kMin, kMax, kMax},  // no overflow at the extremes
        {kMin, 0, kMax, 0, -kMax, 0},
    };
    for (const auto& c : cases) {
        const WindowOrigin origin = CenteredOrigin(c.screenW, c.screenH, c.w, c.h);
        EXPECT_EQ(origin.x, c.x) << c.screenW << " - " << c.w;
        EXPECT_EQ(origin.y, c.y) << c.screenH << " - " << c.h;
    }
}
