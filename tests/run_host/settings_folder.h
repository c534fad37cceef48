#pragma once
// The settings file a test host sets up, in a folder of its own under the
// temp path, as a host passes it (with its trailing separator). Portable:
// the native tests, the benchmark and the Windows tests use the same.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "settings/settings_file.h"

namespace run_host {

// The record's 64-byte image with this direction and grey flag, and a
// kernel, bias, divisor and switches that no run may use (every run writes
// its own over them).
inline std::vector<std::uint8_t> SettingsImage(std::int32_t direction, std::int32_t achromatic) {
    const std::int32_t image[16] = {INT32_MAX, INT32_MIN, 7, -1, 0, 3, INT32_MAX, 9, -9,
                                    1000,      0,         0, 0, 0, direction, achromatic};
    std::vector<std::uint8_t> bytes(sizeof image);
    std::memcpy(bytes.data(), image, sizeof image);
    return bytes;
}

class SettingsFolder {
public:
    // A name no other test process holds: create_directory fails on one
    // that exists.
    SettingsFolder() {
        std::random_device random;
        std::error_code error;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path path =
                std::filesystem::temp_directory_path(error) / ("kz_run_" + std::to_string(random()));
            if (std::filesystem::create_directory(path, error)) path_ = path;
        }
    }
    ~SettingsFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    bool created() const { return !path_.empty(); }
    std::string dir() const { return path_.string() + static_cast<char>(std::filesystem::path::preferred_separator); }
    std::filesystem::path file() const { return path_ / kSettingsFileName; }

    bool Write(const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out.flush());
    }
    bool Write(std::int32_t direction, std::int32_t achromatic) const {
        return Write(SettingsImage(direction, achromatic));
    }
    bool HasFile() const {
        std::error_code ignored;
        return std::filesystem::exists(file(), ignored);
    }

private:
    std::filesystem::path path_;
};

}  // namespace run_host
