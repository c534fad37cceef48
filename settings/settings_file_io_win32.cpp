// Windows file layer: the classic file functions, which take the ANSI path
// the host hands over as it is.
#include <windows.h>

#include "settings/settings_file_io.h"

namespace kz_io {

FileHandle OpenForSharedRead(const char* path) {
    const HFILE file = _lopen(path, OF_READ | OF_SHARE_DENY_WRITE);
    return file == HFILE_ERROR ? kNoFile : static_cast<FileHandle>(file);
}

FileHandle CreateOrTruncate(const char* path) {
    const HFILE file = _lcreat(path, 0);
    return file == HFILE_ERROR ? kNoFile : static_cast<FileHandle>(file);
}

long ReadBytes(FileHandle file, void* buffer, unsigned count) {
    const UINT got = _lread(static_cast<HFILE>(file), buffer, count);
    return got == static_cast<UINT>(HFILE_ERROR) ? -1 : static_cast<long>(got);
}

long WriteBytes(FileHandle file, const void* buffer, unsigned count) {
    const UINT put = _lwrite(static_cast<HFILE>(file), static_cast<LPCCH>(buffer), count);
    return put == static_cast<UINT>(HFILE_ERROR) ? -1 : static_cast<long>(put);
}

void CloseFile(FileHandle file) { _lclose(static_cast<HFILE>(file)); }

}  // namespace kz_io
