#include "host/system/private_folder.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "host/system/system_error.h"
#include "host/system/text.h"

namespace kzhost {
namespace {

// The temporary folder, in a form the ANSI code page holds when it has one
// (its 8.3 name is ASCII), for the plug-in takes the name in ANSI.
std::wstring TemporaryFolder() {
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0 || length >= buffer.size()) return L".\\";
    std::wstring folder(buffer.data(), length);
    std::string ansi;
    std::vector<wchar_t> shortName(MAX_PATH + 1);
    length = GetShortPathNameW(folder.c_str(), shortName.data(), static_cast<DWORD>(shortName.size()));
    if (length > 0 && length < shortName.size() && !ToAnsiExactly(folder, &ansi)) {
        folder.assign(shortName.data(), length);
    }
    if (folder.back() != L'\\') folder += L'\\';
    return folder;
}

constexpr const wchar_t* kPrefix = L"kzhost-run-";

// The files directly in `folder` (with its separator), then the folder.
void RemoveWithFiles(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                const std::wstring file = folder + found.cFileName;
                SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(file.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

// Whether no process has the id: one that ended at a crash or Ctrl-C
// could not remove its folder. A process of another user is let be.
bool NoSuchProcess(DWORD id) {
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (process != nullptr) {
        CloseHandle(process);
        return false;
    }
    return GetLastError() == ERROR_INVALID_PARAMETER;
}

// The folders that kzhost processes gone before their end left in `parent`.
void RemoveLeftovers(const std::wstring& parent) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((parent + kPrefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::wstring> gone;
    do {
        const std::wstring name = found.cFileName;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
        const std::wstring rest = name.substr(std::wcslen(kPrefix));
        const std::size_t dash = rest.find(L'-');
        if (dash == 0 || dash == std::wstring::npos || dash > 10 ||
            rest.find_first_not_of(L"0123456789") != dash) {
            continue;
        }
        const unsigned long long id = std::stoull(rest.substr(0, dash));
        if (id <= 0xFFFFFFFFull && NoSuchProcess(static_cast<DWORD>(id))) gone.push_back(parent + name + L"\\");
    } while (FindNextFileW(search, &found));
    FindClose(search);
    for (const std::wstring& folder : gone) RemoveWithFiles(folder);
}

}  // namespace

PrivateFolder::PrivateFolder() {
    const std::wstring parent = TemporaryFolder();
    RemoveLeftovers(parent);
    const std::wstring stem = parent + kPrefix + std::to_wstring(GetCurrentProcessId()) + L"-";
    for (unsigned attempt = 0;; ++attempt) {
        const std::wstring candidate = stem + std::to_wstring(GetTickCount() + attempt);
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            path_ = candidate + L"\\";
            return;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS || attempt == 100) {
            ThrowSystemError(HostFault::CreateFolderFailed, {{"folder", Utf8(candidate)}}, error);
        }
    }
}

PrivateFolder::~PrivateFolder() { RemoveWithFiles(path_); }

}  // namespace kzhost
