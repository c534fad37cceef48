#pragma once
// Writes a settings file as the tests set it up: the record's 64-byte image
// with the given direction and grey flag, and a kernel, bias and divisor
// that no run may use (every run writes its own over them).
#include <windows.h>

#include <climits>
#include <cstdint>
#include <string>

inline bool WriteSettingsFile(const std::string& folder, std::int32_t direction,
                              std::int32_t achromatic) {
    const std::int32_t image[16] = {INT_MAX, INT_MIN, 7, -1, 0, 3, INT_MAX, 9, -9,
                                    1000, 0, 0, 0, 0, direction, achromatic};
    const HANDLE file = CreateFileA((folder + "kz_edge.dat").c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = WriteFile(file, image, sizeof image, &written, nullptr);
    CloseHandle(file);
    return ok != 0 && written == sizeof image;
}
