/*
 * Wraps the Win32 file calls, turning failures of reading and writing into HostErrors that end in
 * the system's own text. Questions about a path (KindOf, FullPath, SameFile) answer with a plain
 * value instead of throwing. A result takes two calls in order: CreateTemporaryBeside reserves a
 * file in the target's folder, then WriteAndCommit fills it and moves it over the target, so a
 * half-written result never stands under the final name.
 */
#include "host/files.h"

#include <windows.h>

#include "host/host_error.h"

namespace kzhost {
namespace {

// Reads the thread's last error, so call it before another system call can overwrite that.
std::string fs_LastError() { return SystemErrorText(GetLastError()); }

}  // namespace

PathKind KindOf(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // Whatever makes the query fail counts as Missing, a refused access as well as an absent file.
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Directory : PathKind::File;
}

std::string FullPath(const std::string& path) {
    // With no buffer the call returns the size needed including the terminator; the second call
    // returns the length without it. For C:\a.png that is 9, then 8.
    const DWORD length = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::string full(length, '\0');
    const DWORD written = GetFullPathNameA(path.c_str(), length, &full[0], nullptr);
    // A result that no longer fits means the current folder changed between the two calls; the
    // path is then returned as given.
    if (written == 0 || written >= length) return path;
    full.resize(written);
    return full;
}

std::string FolderOf(const std::string& path) {
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string SystemErrorText(unsigned long code) {
    char* buffer = nullptr;
    // The system allocates the buffer, which LocalFree must release. Inserts are ignored because
    // no arguments are passed for placeholders such as %1.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
    std::string text = length != 0 && buffer != nullptr ? std::string(buffer, length) : std::string();
    LocalFree(buffer);
    // Trims the ending so the text can close a longer message: "Access is denied.\r\n" becomes
    // "Access is denied".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.' || text.back() == ' ')) {
        text.pop_back();
    }
    // One line, whatever the system's text holds.
    for (char& c : text) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    return text.empty() ? "system error " + std::to_string(code) : text;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    // Opening a folder this way would fail with a misleading access error, so it is told apart
    // first.
    if (KindOf(path) == PathKind::Directory) throw HostError("cannot read " + path + ": it is a folder");
    UniqueFileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw HostError("cannot read " + path + ": " + fs_LastError());
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(file.get(), &size)) throw HostError("cannot read " + path + ": " + fs_LastError());
    // Keeps the size within what one ReadFile call can take as its DWORD count.
    if (size.QuadPart > 0x7FFFFFFF) throw HostError("cannot read " + path + ": the file is too large");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    DWORD done = 0;
    // An empty file skips the read and gives an empty vector; a short read counts as a failure.
    if (!bytes.empty() && (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) ||
                           done != bytes.size())) {
        throw HostError("cannot read " + path + ": " + fs_LastError());
    }
    return bytes;
}

bool SameFile(const std::string& first, const std::string& second) {
    auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
        // Access 0 asks for attributes only, and full sharing lets the open succeed beside other
        // users of the file. Backup semantics are needed to open a folder.
        UniqueFileHandle file(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return file && GetFileInformationByHandle(file.get(), &info);
    };
    BY_HANDLE_FILE_INFORMATION a = {}, b = {};
    if (!identify(first, a) || !identify(second, b)) return false;
    // Volume serial and file index together identify a file, so two spellings or hard links of one
    // file compare equal.
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

TemporaryFile CreateTemporaryBeside(const std::string& finalPath) {
    const std::string full = FullPath(finalPath);
    const std::string folder = FolderOf(full);
    if (KindOf(full) == PathKind::Directory) throw HostError("cannot write " + finalPath + ": it is a folder");
    if (KindOf(folder) != PathKind::Directory) {
        throw HostError("cannot write " + finalPath + ": the folder " + folder + " does not exist");
    }
    char name[MAX_PATH] = {};
    // With 0 as its number the call picks an unused name and creates the file, which keeps the
    // name reserved.
    if (GetTempFileNameA(folder.c_str(), "kzh", 0, name) == 0) {
        throw HostError("cannot write " + finalPath + ": " + fs_LastError());
    }
    return TemporaryFile(name);
}

void WriteAndCommit(TemporaryFile& file, const std::vector<std::uint8_t>& bytes, const std::string& finalPath) {
    {
        // The inner block closes this handle before the rename: it shares nothing, so the move
        // would fail while it is open.
        UniqueFileHandle handle(CreateFileA(file.path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle) throw HostError("cannot write " + finalPath + ": " + fs_LastError());
        DWORD done = 0;
        // Flushed before the rename, so that the final name does not appear ahead of its data on
        // the disk.
        if (!WriteFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) ||
            done != bytes.size() || !FlushFileBuffers(handle.get())) {
            throw HostError("cannot write " + finalPath + ": " + fs_LastError());
        }
    }
    if (!file.Commit(FullPath(finalPath))) throw HostError("cannot write " + finalPath + ": " + fs_LastError());
}

}  // namespace kzhost
