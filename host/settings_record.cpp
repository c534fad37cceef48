#include "host/settings_record.h"

#include <cstring>

namespace kzhost {

LoadedSettings LoadLikeThePlugin(const std::optional<std::vector<std::uint8_t>>& file) {
    std::optional<SettingsBytes> bytes;
    if (file) bytes = SettingsBytes{file->data(), file->size()};
    LoadedSettings loaded;
    loaded.record = RecordAfterLoad(loaded.record, bytes);
    loaded.fromFile = file.has_value();
    return loaded;
}

std::vector<std::uint8_t> RecordImage(const FilterParams& record) {
    std::vector<std::uint8_t> image(sizeof(FilterParams));
    std::memcpy(image.data(), &record, sizeof(FilterParams));
    return image;
}

std::string DescribeDirection(std::int32_t direction) {
    std::string text = direction == 0 ? "direction 0 (左上→右下, upper left to lower right)"
                                      : "direction 1 (右下→左上, lower right to upper left)";
    if (direction != 0 && direction != 1) text += ", stored as " + std::to_string(direction);
    return text;
}

std::string DescribeAchromatic(std::int32_t achromatic) {
    std::string text = achromatic != 0 ? "grey on" : "grey off";
    if (achromatic != 0 && achromatic != 1) text += ", stored as " + std::to_string(achromatic);
    return text;
}

}  // namespace kzhost
