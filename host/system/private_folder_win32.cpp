#include "host/system/private_folder.h"

#include <windows.h>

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

}  // namespace

PrivateFolder::PrivateFolder() {
    const std::wstring parent = TemporaryFolder();
    const std::wstring stem = parent + L"kzhost-run-" + std::to_wstring(GetCurrentProcessId()) + L"-";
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

PrivateFolder::~PrivateFolder() {
    // What the run put in it, then the folder itself.
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((path_ + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
                const std::wstring file = path_ + found.cFileName;
                SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(file.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path_.c_str());
}

}  // namespace kzhost
