#include "host/system/parent_process.h"

#include <windows.h>
#include <tlhelp32.h>

#include <string>


namespace kzhost {
namespace {

// The id of the process that created this one, 0 when it cannot be told.
DWORD ParentId() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    const DWORD self = GetCurrentProcessId();
    DWORD parent = 0;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == self) {
            parent = entry.th32ParentProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    return parent;
}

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
    const HANDLE parent = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, parentId);
    if (parent == nullptr) return false;  // ended, or not ours to ask
    bool explorer = false;
    DWORD stillActive = 0;
    const ULONGLONG parentCreated = CreationTime(parent);
    const ULONGLONG selfCreated = CreationTime(GetCurrentProcess());
    if (GetExitCodeProcess(parent, &stillActive) && stillActive == STILL_ACTIVE && parentCreated != 0 &&
        selfCreated != 0 && parentCreated <= selfCreated) {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            DWORD size = static_cast<DWORD>(path.size());
            if (QueryFullProcessImageNameW(parent, 0, &path[0], &size)) {
                path.resize(size);
                explorer = IsExplorerImage(path);
                break;
            }
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768) break;
            path.resize(path.size() * 2);
        }
    }
    CloseHandle(parent);
    return explorer;
}

}  // namespace kzhost
