#include "settings/settings_dialog_logic.h"

namespace {

// (screen - size) / 2 in 64 bits: the difference of two 32-bit values cannot
// overflow there, and its half fits in 32 bits again.
std::int32_t Centred(std::int32_t screen, std::int32_t size) {
    const std::int64_t offset = (static_cast<std::int64_t>(screen) - size) / 2;
    return static_cast<std::int32_t>(offset);
}

}  // namespace

std::int32_t ToggledAchromatic(std::int32_t achromatic) {
    return achromatic == 0 ? 1 : 0;
}

int DirectionRadioId(std::int32_t direction) {
    // Compare before adding: 110 + 2,147,483,647 would overflow.
    if (direction < 0 || direction > kLastDirectionId - kFirstDirectionId) return kNoDirectionId;
    return kFirstDirectionId + direction;
}

WindowOrigin CenteredOrigin(std::int32_t screenWidth, std::int32_t screenHeight,
                            std::int32_t width, std::int32_t height) {
    return {Centred(screenWidth, width), Centred(screenHeight, height)};
}
