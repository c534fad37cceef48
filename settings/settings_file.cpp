/*
 * Builds the settings path from a directory string and moves the record between memory and that
 * file through the kz_io functions. LoadSettings reads into a local buffer, closes the file and
 * leaves the outcome to RecordAfterLoad, so a file that cannot be opened and one that delivers
 * nothing end differently. SaveSettings writes the record's memory image as it stands.
 */
#include "settings/settings_file.h"

#include <cstring>

#include "settings/settings_file_io.h"

FilterParams RecordAfterLoad(const FilterParams& before, const std::optional<SettingsBytes>& file) {
    FilterParams record = before;
    if (!file) {
        record.direction = 1;
        record.achromatic = 1;
        return record;
    }
    // The record is little-endian, as the machine is: its image is copied.
    const std::size_t size = file->size < sizeof record ? file->size : sizeof record;
    // The size is 0 for an empty file and after a failed read; the record then keeps its old
    // values.
    if (size != 0) std::memcpy(&record, file->data, size);
    return record;
}

bool SettingsPath(const char* settingsDir, char (&path)[kSettingsPathSize]) {
    path[0] = '\0';
    // Bounded scan: a directory string longer than fits is never walked to
    // its end.
    const void* end = std::memchr(settingsDir, '\0', kMaxSettingsDirLength + 1);
    // The scan covers 245 bytes: 244 characters pass with their NUL at index 244, while 245
    // characters fail.
    if (end == nullptr) return false;
    const std::size_t length =
        static_cast<std::size_t>(static_cast<const char*>(end) - settingsDir);
    std::memcpy(path, settingsDir, length);
    std::memcpy(path + length, kSettingsFileName, sizeof(kSettingsFileName));
    return true;
}

std::int32_t LoadSettings(FilterParams& record, const char* settingsDir) {
    char path[kSettingsPathSize];
    kz_io::FileHandle file = kz_io::kNoFile;
    if (SettingsPath(settingsDir, path)) file = kz_io::OpenForSharedRead(path);
    if (file == kz_io::kNoFile) {
        record = RecordAfterLoad(record, std::nullopt);
        return 1;
    }
    unsigned char bytes[sizeof(FilterParams)];
    const long got = kz_io::ReadBytes(file, bytes, sizeof bytes);
    kz_io::CloseFile(file);
    // A failed read returns -1, which becomes size 0 here.
    record = RecordAfterLoad(record, SettingsBytes{bytes, got > 0 ? static_cast<std::size_t>(got) : 0});
    return 1;
}

std::int32_t SaveSettings(const FilterParams& record, const char* settingsDir) {
    char path[kSettingsPathSize];
    if (!SettingsPath(settingsDir, path)) return 0;
    const kz_io::FileHandle file = kz_io::CreateOrTruncate(path);
    if (file == kz_io::kNoFile) return 0;
    const long written = kz_io::WriteBytes(file, &record, sizeof(record));
    kz_io::CloseFile(file);
    return written == static_cast<long>(sizeof(record)) ? 1 : 0;
}
