/*
 * Turns the bytes of a settings file into a parameter record and back, and puts two of its fields
 * into words. Loading goes through the plug-in's own RecordAfterLoad, so the host holds no second
 * copy of that rule.
 */
#include "host/settings_record.h"

#include <cstring>

#include "host/system/host_words.h"

namespace kzhost {

LoadedSettings LoadLikeThePlugin(const std::optional<std::vector<std::uint8_t>>& file) {
    std::optional<SettingsBytes> bytes;
    // This only points into `file`, which must outlive the RecordAfterLoad call below.
    if (file) bytes = SettingsBytes{file->data(), file->size()};
    LoadedSettings loaded;
    loaded.record = RecordAfterLoad(loaded.record, bytes);
    // An empty file that could be opened still counts as read from file.
    loaded.fromFile = file.has_value();
    return loaded;
}

std::vector<std::uint8_t> RecordImage(const FilterParams& record) {
    std::vector<std::uint8_t> image(sizeof(FilterParams));
    std::memcpy(image.data(), &record, sizeof(FilterParams));
    return image;
}

std::string DescribeDirection(std::int32_t direction) {
    std::string text = HostWordsOf(direction == 0 ? HostWords::SettingsDirection0 : HostWords::SettingsDirection1);
    // A stored 5 gets the words for direction 1 with the raw 5 added, so an unusual value stays
    // visible.
    if (direction != 0 && direction != 1) text += HostWordsText(HostWords::SettingsStoredAs, {{"value", direction}});
    return text;
}

std::string DescribeAchromatic(std::int32_t achromatic) {
    std::string text = HostWordsOf(achromatic != 0 ? HostWords::SettingsGreyOn : HostWords::SettingsGreyOff);
    if (achromatic != 0 && achromatic != 1) text += HostWordsText(HostWords::SettingsStoredAs, {{"value", achromatic}});
    return text;
}

}  // namespace kzhost
