#include "host/system/program_folder.h"

#include <windows.h>

#include "host/system/files.h"

namespace kzhost {

std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        // Cut short: a longer buffer, as far as a path goes.
        path.resize(path.size() * 2);
    }
    return FolderOf(path);
}

}  // namespace kzhost
