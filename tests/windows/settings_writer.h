#pragma once
// Writes a settings file through the Windows file layer, as the tests set it
// up: the record's image with the given direction and grey flag and a
// kernel, bias and divisor that no run may use (run_host::SettingsImage).
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "run_host/settings_folder.h"

inline bool WriteSettingsFile(const std::string& folder, std::int32_t direction,
                              std::int32_t achromatic) {
    const std::vector<std::uint8_t> image = run_host::SettingsImage(direction, achromatic);
    const HANDLE file = CreateFileA((folder + "kz_edge.dat").c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, image.data(), static_cast<DWORD>(image.size()), &written, nullptr);
    CloseHandle(file);
    return ok != 0 && written == image.size();
}
