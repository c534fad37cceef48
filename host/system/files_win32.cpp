/*
 * Answers questions about paths, reads input files at offsets, and creates or removes folders.
 * Paths pass through SystemPath on their way to the calls that touch the disk, so long names work
 * throughout. An InputFile records size and write time from its open handle when constructed;
 * Unchanged later compares both again and checks that the path still leads to the same file.
 * CreateFolders and RemoveEmptyFolders form a pair: the list the first returns is what the second
 * needs to undo it.
 */
#include "host/system/files.h"

#include <windows.h>

#include "host/system/file_at_offset.h"
#include "host/system/host_error.h"
#include "host/system/system_error.h"
#include "host/system/text.h"
#include "host/system/win32_handles.h"

namespace kzhost {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Volume serial number and file index together identify a file; an index alone can occur on two
// volumes.
FileIdentity IdentityIn(const BY_HANDLE_FILE_INFORMATION& info) {
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// The file's size and last write, as GetFileInformationByHandle tells
// them, without the volume's serial number that it asks for too.
std::optional<FileState> StateOf(HANDLE file) {
    FILE_STANDARD_INFO standard = {};
    FILE_BASIC_INFO basic = {};
    if (!GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) ||
        !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
        return std::nullopt;
    }
    return FileState{static_cast<std::uint64_t>(standard.EndOfFile.QuadPart),
                     static_cast<std::uint64_t>(basic.LastWriteTime.QuadPart)};
}

}  // namespace

std::wstring FullPath(const std::wstring& path) {
    if (path.empty()) return path;
    // With no buffer the call returns the length including the terminator, and on success the
    // second call returns it without: 5 and then 4 for "C:\a".
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, &full[0], nullptr);
    // A result that no longer fits, as when the current directory changed between the two calls,
    // leaves the path as given.
    if (written == 0 || written >= length) return path;
    full.resize(written);
    return full;
}

// "C:\a" becomes "\\?\C:\a", and "\\srv\share" becomes "\\?\UNC\srv\share". The path is made
// absolute first because Windows does not resolve "." or ".." or turn slashes round behind the
// prefix.
std::wstring SystemPath(const std::wstring& path) {
    const std::wstring full = FullPath(path);
    // This has to precede the share test: these prefixes also begin with two separators and would
    // be taken for a server name.
    if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0) return full;
    if (full.size() >= 2 && IsSeparator(full[0]) && IsSeparator(full[1])) {
        return L"\\\\?\\UNC\\" + full.substr(2);
    }
    if (full.size() >= 3 && full[1] == L':' && IsSeparator(full[2])) return L"\\\\?\\" + full;
    return full;
}

PathKind KindOf(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(SystemPath(path).c_str());
    // Any failure to get the attributes counts as Missing, a denied access included.
    if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Directory : PathKind::File;
}

std::wstring FolderOf(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

std::wstring NameOf(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

std::wstring StemOf(const std::wstring& path) {
    const std::wstring name = NameOf(path);
    const std::size_t dot = name.find_last_of(L'.');
    // "a.tar.gz" gives "a.tar"; a dot at position 0, as in ".profile", starts no extension.
    return dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot);
}

InputFile::InputFile(const std::wstring& path) : path_(path) {
    const std::string name = Utf8(path);
    // CreateFileW without backup semantics fails on a folder with an access error, so folders are
    // told apart first to give the user the real reason.
    if (KindOf(path) == PathKind::Directory) throw HostError(HostFault::ReadIsFolder, {{"file", name}});
    handle_.reset(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!handle_) ThrowLastError(HostFault::ReadFailed, {{"file", name}});
    // Asked of the handle rather than the path, so the state belongs to the file that was opened
    // even if the path is given to another meanwhile.
    const std::optional<FileState> state = StateOf(handle_.get());
    if (!state) ThrowLastError(HostFault::ReadFailed, {{"file", name}});
    opened_ = *state;
    size_ = opened_.size;
}

std::optional<FileIdentity> InputFile::Identity() const {
    const std::lock_guard<std::mutex> lock(identityLock_);
    if (!identity_) {
        BY_HANDLE_FILE_INFORMATION info = {};
        // A failed query stores nothing, so the next call asks again.
        if (GetFileInformationByHandle(handle_.get(), &info)) identity_ = IdentityIn(info);
    }
    return identity_;
}

bool InputFile::Unchanged() const {
    const std::optional<FileState> state = StateOf(handle_.get());
    // The comparison of size and time comes first and spares the identity queries when it already
    // shows a change.
    if (!state || !(*state == opened_)) return false;
    const std::optional<FileIdentity> identity = Identity();
    // The test of `identity` matters: two empty optionals compare equal, and two failed queries
    // would pass for the same file.
    return identity && IdentityOf(path_) == identity;
}

void InputFile::Read(std::uint64_t offset, std::uint8_t* data, std::size_t size) {
    switch (ReadAt(handle_.get(), offset, data, size)) {
        case TransferEnd::Done: return;
        case TransferEnd::Failed: ThrowLastError(HostFault::ReadFailed, {{"file", Utf8(path_)}});
        case TransferEnd::NothingMoved:
            // The size was known at opening, so running out of bytes within it means the file
            // became shorter.
            throw HostError(HostFault::ReadFileShrank, {{"file", Utf8(path_)}});
    }
}

std::optional<FileIdentity> IdentityOf(const std::wstring& path) {
    // Access 0 asks for attributes only and all sharing is allowed, so a file that others have
    // open for writing can still be identified. Backup semantics let folders be opened too.
    UniqueFileHandle file(CreateFileW(SystemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!file || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    return IdentityIn(info);
}

bool SameFile(const std::wstring& first, const std::wstring& second) {
    // The second first: a result that does not exist yet is told without
    // opening the input (each identity is a slow question under wine).
    const auto b = IdentityOf(second);
    // Two paths that both lead nowhere are not the same file, hence the test of `b`.
    return b && b == IdentityOf(first);
}

bool SameName(const std::wstring& first, const std::wstring& second) {
    return CompareStringOrdinal(first.c_str(), static_cast<int>(first.size()), second.c_str(),
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

std::vector<std::wstring> CreateFolders(const std::wstring& folder) {
    // Trailing separators are stripped below, as FolderOf would otherwise return the same folder
    // as its own parent. The recursion relies on this, since each parent arrives with its
    // separator.
    std::wstring full = FullPath(folder);
    while (!full.empty() && IsSeparator(full.back())) full.pop_back();
    if (full.empty() || KindOf(full) == PathKind::Directory) return {};
    // The parent is a strict prefix, so this ends at a drive or share root.
    const std::wstring parent = FolderOf(full);
    // Parents are made first, which gives the outermost-first order. With "C:\a" present,
    // "C:\a\b\c" returns "C:\a\b" and "C:\a\b\c".
    std::vector<std::wstring> made = parent.empty() ? std::vector<std::wstring>() : CreateFolders(parent);
    if (CreateDirectoryW(SystemPath(full).c_str(), nullptr)) {
        made.push_back(full);
    } else if (GetLastError() != ERROR_ALREADY_EXISTS) {
        // Saved before the cleanup, whose own system calls may overwrite the last error.
        const DWORD code = GetLastError();
        RemoveEmptyFolders(made);
        ThrowSystemError(HostFault::CreateFolderFailed, {{"folder", Utf8(full)}}, code);
    }
    // The name may have existed already: a folder is accepted without being listed as made, while
    // a file ends in this error after the new parents are removed.
    if (KindOf(full) != PathKind::Directory) {
        RemoveEmptyFolders(made);
        throw HostError(HostFault::CreateFolderIsFile, {{"folder", Utf8(full)}});
    }
    return made;
}

void RemoveEmptyFolders(const std::vector<std::wstring>& folders) noexcept {
    // RemoveDirectoryW removes only an empty folder.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        // Once a folder stays, its parents are not empty either, so the walk stops.
        if (!RemoveDirectoryW(SystemPath(*folder).c_str())) return;
    }
}

}  // namespace kzhost
