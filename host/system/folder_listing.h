#pragma once
// The files in one folder, as a wildcard finds them on Windows.
#include <string>
#include <vector>

namespace kzhost {

struct ListedFile {
    std::wstring name;    // as the file system holds it
    std::wstring folded;  // in one case, as the file system compares names
    bool isFolder = false;
};

// The files (no folders, unless `withFolders`: then those too but for "."
// and "..") directly in `folder` ("" for the current one) that
// FindFirstFileExW finds for `pattern`, in the order it finds them. Empty
// when none matches; throws a HostError naming the folder when it cannot be
// listed.
std::vector<ListedFile> ListFiles(const std::wstring& folder, const std::wstring& pattern, bool withFolders = false);

// `text` in the one case that the file system compares names in.
std::wstring FoldCase(const std::wstring& text);

}  // namespace kzhost
