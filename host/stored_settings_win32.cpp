/*
 * Reads, dates, edits and replaces the settings file through the wide Windows API. A changed
 * record passes through WithChanges and then StoreRecord, which takes its bytes from RecordImage
 * and hands them to a PendingOutput.
 */
#include "host/stored_settings.h"

#include <windows.h>

#include "host/system/files.h"
#include "host/system/pending_output.h"
#include "host/system/win32_handles.h"

namespace kzhost {

std::optional<std::vector<std::uint8_t>> ReadLikeThePlugin(const std::wstring& path) {
    UniqueFileHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes(sizeof(FilterParams));
    DWORD done = 0;
    // A failed read counts as zero bytes, so the caller gets an empty vector; nullopt is kept for
    // a file that could not be opened.
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr)) done = 0;
    bytes.resize(done);
    return bytes;
}

std::optional<std::uint64_t> LastWritten(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(SystemPath(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    // FILETIME comes in two 32-bit halves; high 1 and low 5 give 4294967301. The cast must come
    // before the shift, which would otherwise be done in 32 bits.
    return (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
}

FilterParams WithChanges(FilterParams record, const std::optional<std::int32_t>& direction,
                         const std::optional<bool>& achromatic) {
    if (direction) record.direction = *direction;
    if (achromatic) record.achromatic = *achromatic ? 1 : 0;
    return record;
}

void StoreRecord(const std::wstring& path, const FilterParams& record) {
    PendingOutput pending(path);
    const std::vector<std::uint8_t> image = RecordImage(record);
    pending.Write(image.data(), image.size());
    pending.Commit();
}

}  // namespace kzhost
