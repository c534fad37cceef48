/*
 * Tells whether a live explorer.exe created this process. A process snapshot gives the parent's
 * id, the id is opened as a handle, and the exit code, creation time and image path are then asked
 * of that handle. A step that fails on the way answers false, so what cannot be told counts as not
 * Explorer.
 */
#include "host/system/parent_process.h"

#include <windows.h>
#include <tlhelp32.h>

#include <string>

#include "host/system/win32_handles.h"

namespace kzhost {
namespace {

// The id of the process that created this one, 0 when it cannot be told.
DWORD ParentId() {
    const UniqueSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return 0;
    const DWORD self = GetCurrentProcessId();
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless the structure's size is set first.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (entry.th32ProcessID == self) return entry.th32ParentProcessID;
    }
    return 0;
}

// Joins the two halves into one number, so that two times compare directly; 0 means the time could
// not be read, which the caller tests before comparing.
ULONGLONG CreationTime(HANDLE process) {
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    return (ULONGLONG{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}

bool IsExplorerImage(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    const std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
    return CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()), L"explorer.exe", -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

bool StartedByExplorer() {
    const DWORD parentId = ParentId();
    if (parentId == 0) return false;
    // While this handle is open the id cannot pass to another process, so the checks below all
    // concern the same one.
    const UniqueProcess parent(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, parentId));
    if (!parent) return false;  // ended, or not ours to ask
    DWORD stillActive = 0;
    const ULONGLONG parentCreated = CreationTime(parent.get());
    const ULONGLONG selfCreated = CreationTime(GetCurrentProcess());
    // A parent created after kzhost holds a reused id: not the parent.
    if (!GetExitCodeProcess(parent.get(), &stillActive) || stillActive != STILL_ACTIVE || parentCreated == 0 ||
        selfCreated == 0 || parentCreated > selfCreated) {
        return false;
    }
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD size = static_cast<DWORD>(path.size());
        if (QueryFullProcessImageNameW(parent.get(), 0, &path[0], &size)) {
            path.resize(size);
            return IsExplorerImage(path);
        }
        // Only a short buffer is worth another try. The size doubles from 260 up to 33280, and a
        // failure at that size ends the loop.
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768) return false;
        path.resize(path.size() * 2);
    }
}

}  // namespace kzhost
