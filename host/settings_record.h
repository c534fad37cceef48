#pragma once
// KZ_EDGE's settings file as the plug-in reads it and as its dialog's OK
// writes it back: the 64-byte image of the parameter record. Plain C++;
// the one part of kzhost that knows this plug-in's file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/filter_params.h"
#include "settings/settings_file.h"

namespace kzhost {

struct LoadedSettings {
    FilterParams record{};
    bool fromFile = false;  // false: the file could not be opened, the defaults apply
};

// What a freshly loaded plug-in holds after loading `file` (its bytes, or
// nothing when it cannot be opened): the plug-in's load rule over a zero
// record.
LoadedSettings LoadLikeThePlugin(const std::optional<std::vector<std::uint8_t>>& file);

// The record's 64-byte file image.
std::vector<std::uint8_t> RecordImage(const FilterParams& record);

// "direction 0 (左上→右下)" and the like, UTF-8: what a run does with the
// stored values (any direction but 0 is the reverse, any nonzero flag grey).
std::string DescribeDirection(std::int32_t direction);
std::string DescribeAchromatic(std::int32_t achromatic);

}  // namespace kzhost
