/*
 * Lists the entries of one folder that match a wildcard, each with its name as stored and a folded
 * form for comparing. ListFiles builds the search path, walks the find handle to its end and calls
 * FoldCase for each entry it keeps.
 */
#include "host/system/folder_listing.h"

#include <windows.h>

#include "host/system/files.h"
#include "host/system/system_error.h"
#include "host/system/host_error.h"
#include "host/system/text.h"
#include "host/system/win32_handles.h"

namespace kzhost {

std::wstring FoldCase(const std::wstring& text) {
    if (text.empty()) return text;
    // NTFS compares names by their upper case, character by character.
    std::wstring folded(text.size(), L'\0');
    // The mapping is expected to keep the length; if it fails or returns another length, the text
    // comes back unfolded.
    const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(), static_cast<int>(text.size()),
                                     &folded[0], static_cast<int>(folded.size()), nullptr, nullptr, 0);
    if (length != static_cast<int>(text.size())) return text;
    return folded;
}

std::vector<ListedFile> ListFiles(const std::wstring& folder, const std::wstring& pattern, bool withFolders) {
    std::wstring where = SystemPath(folder.empty() ? L"." : folder);
    // A drive root already ends in a backslash, other folders usually do not.
    if (where.back() != L'\\') where += L'\\';
    WIN32_FIND_DATAW found = {};
    const UniqueFind find(FindFirstFileExW((where + pattern).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH));
    std::vector<ListedFile> files;
    if (!find) {
        // The folder was searched and nothing matched, which is an empty result; other errors,
        // such as a missing folder, throw.
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return files;
        ThrowLastError(HostFault::ListFailed, {{"folder", Utf8(folder.empty() ? FullPath(L".") : folder)}});
    }
    do {
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        const std::wstring name = found.cFileName;
        if (!isFolder || (withFolders && name != L"." && name != L"..")) {
            files.push_back({name, FoldCase(name), isFolder});
        }
    } while (FindNextFileW(find.get(), &found));
    // FindNextFileW returns false both at the end and on failure, and only the last error tells
    // which. A listing cut short throws rather than passing for a complete one.
    if (GetLastError() != ERROR_NO_MORE_FILES) {
        ThrowLastError(HostFault::ListFailed, {{"folder", Utf8(folder.empty() ? FullPath(L".") : folder)}});
    }
    return files;
}

}  // namespace kzhost
