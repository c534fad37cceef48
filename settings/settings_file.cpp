#include "settings/settings_file.h"

#include <cstring>

#include "settings/filter_params.h"
#include "settings/settings_file_io.h"

bool SettingsPath(const char* settingsDir, char (&path)[kSettingsPathSize]) {
    path[0] = '\0';
    // Bounded scan: a directory string longer than fits is never walked to
    // its end.
    const void* end = std::memchr(settingsDir, '\0', kMaxSettingsDirLength + 1);
    if (end == nullptr) return false;
    const std::size_t length =
        static_cast<std::size_t>(static_cast<const char*>(end) - settingsDir);
    std::memcpy(path, settingsDir, length);
    std::memcpy(path + length, kSettingsFileName, sizeof(kSettingsFileName));
    return true;
}

std::int32_t LoadSettings(const char* settingsDir) {
    char path[kSettingsPathSize];
    kz_io::FileHandle file = kz_io::kNoFile;
    if (SettingsPath(settingsDir, path)) file = kz_io::OpenForSharedRead(path);
    if (file == kz_io::kNoFile) {
        params.direction = 1;
        params.achromatic = 1;
        return 1;
    }
    // A short file replaces only the bytes it delivers.
    kz_io::ReadBytes(file, &params, sizeof(params));
    kz_io::CloseFile(file);
    return 1;
}

std::int32_t SaveSettings(const char* settingsDir) {
    char path[kSettingsPathSize];
    if (!SettingsPath(settingsDir, path)) return 0;
    const kz_io::FileHandle file = kz_io::CreateOrTruncate(path);
    if (file == kz_io::kNoFile) return 0;
    const long written = kz_io::WriteBytes(file, &params, sizeof(params));
    kz_io::CloseFile(file);
    return written == static_cast<long>(sizeof(params)) ? 1 : 0;
}
