#pragma once
// The settings file "kz_edge.dat": its name, the longest folder that takes
// it, the rule by which its bytes become the record, and the plug-in's load
// and save. Plain C++; the rule and the limits are what a host that reads or
// writes the file must agree on.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "settings/filter_params.h"

constexpr std::size_t kSettingsPathSize = 256;
constexpr char kSettingsFileName[] = "kz_edge.dat";
// Longest directory whose path still fits: 244 + 11 + NUL = 256.
constexpr std::size_t kMaxSettingsDirLength =
    kSettingsPathSize - sizeof(kSettingsFileName);

// The bytes a read of the file delivered; only the first 64 count.
struct SettingsBytes {
    const void* data;
    std::size_t size;
};

// The load rule: the record after a load, from the record before it and the
// file's bytes, or nothing when the file cannot be opened. The file's bytes
// replace the record's leading bytes, a short file only those it holds (and
// an empty one none); without a file, direction and achromatic become 1 and
// the rest is kept.
FilterParams RecordAfterLoad(const FilterParams& before, const std::optional<SettingsBytes>& file);

// settingsDir exactly as given, followed by the file name; no separator is
// inserted. False (and an empty path) when the result would not fit.
bool SettingsPath(const char* settingsDir, char (&path)[kSettingsPathSize]);

// Loads the file in `settingsDir` into `record` by the rule above; a
// directory too long for the path counts as a file that cannot be opened.
// Always 1.
std::int32_t LoadSettings(FilterParams& record, const char* settingsDir);

// Writes the 64 bytes of `record`. 1 when all were written, else 0.
std::int32_t SaveSettings(const FilterParams& record, const char* settingsDir);
