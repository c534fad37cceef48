#pragma once
// Loading and saving `params` as the settings file "kz_edge.dat".
#include <cstddef>
#include <cstdint>

constexpr std::size_t kSettingsPathSize = 256;
constexpr char kSettingsFileName[] = "kz_edge.dat";
// Longest directory whose path still fits: 244 + 11 + NUL = 256.
constexpr std::size_t kMaxSettingsDirLength =
    kSettingsPathSize - sizeof(kSettingsFileName);

// settingsDir exactly as given, followed by the file name; no separator is
// inserted. False (and an empty path) when the result would not fit.
bool SettingsPath(const char* settingsDir, char (&path)[kSettingsPathSize]);

// Reads up to 64 bytes of the file over `params`. When the file cannot be
// opened, direction and achromatic become 1 and the rest is kept. Always 1.
std::int32_t LoadSettings(const char* settingsDir);

// Writes the 64 bytes of `params`. 1 when all were written, else 0.
std::int32_t SaveSettings(const char* settingsDir);
