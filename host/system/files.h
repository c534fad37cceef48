#pragma once
// The host's file system work, on UTF-16 names through the wide API only, so
// that no name is ever mapped to another by a code page: kinds of paths,
// absolute and long-path forms, files read in pieces at an offset (never
// whole), folders.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/pipeline/source_file.h"
#include "host/system/win32_handles.h"

namespace kzhost {

enum class PathKind { Missing, File, Directory };

PathKind KindOf(const std::wstring& path);
// The absolute form of `path` (unchanged if it cannot be formed).
std::wstring FullPath(const std::wstring& path);
// The form of `path` that the file functions take at any length: absolute,
// with the \\?\ prefix (\\?\UNC\ for a share).
std::wstring SystemPath(const std::wstring& path);
// The folder part of a path, with its trailing separator ("" if none).
std::wstring FolderOf(const std::wstring& path);
// The last component of a path.
std::wstring NameOf(const std::wstring& path);
// The last component without its extension (".png"); a name that starts
// with its only dot is kept whole.
std::wstring StemOf(const std::wstring& path);

// What tells one existing file from another on this machine.
struct FileIdentity {
    unsigned long volume = 0;
    unsigned long indexHigh = 0;
    unsigned long indexLow = 0;
    bool operator==(const FileIdentity& other) const {
        return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
    }
};
// What tells one state of a file from another: its size and its last
// write, as the file system keeps them.
struct FileState {
    std::uint64_t size = 0;
    std::uint64_t lastWrite = 0;  // FILETIME ticks
    bool operator==(const FileState& other) const { return size == other.size && lastWrite == other.lastWrite; }
};

// A file opened for reading, its size told by the file system, so that its
// first bytes can be checked before the rest is read (or memory taken for
// it). Others may read it meanwhile, not write it (share-read only); what
// changes it all the same (a program that the system's sharing does not
// bind, outside Windows or on another machine, or one that sets its times)
// is told by Unchanged. Every failure is a HostError that names the file and the
// reason.
class InputFile final : public SourceFile {
public:
    explicit InputFile(const std::wstring& path);
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::uint64_t size() const override { return size_; }
    // Exactly `size` bytes from `offset`.
    void Read(std::uint64_t offset, std::uint8_t* data, std::size_t size) override;
    // The file has its size and last write of when it was opened, and the
    // path still names it.
    bool Unchanged() const override;

private:
    // The opened file's identity, asked of its handle once, when first
    // needed: the handle holds that one file for its whole life, and the
    // question is a slow one (under wine, a round trip to its mount
    // manager for the volume's serial number). Any thread.
    std::optional<FileIdentity> Identity() const;

    std::wstring path_;
    UniqueFileHandle handle_;
    std::uint64_t size_ = 0;
    FileState opened_;
    mutable std::mutex identityLock_;
    mutable std::optional<FileIdentity> identity_;
};

// True when both paths name one existing file.
bool SameFile(const std::wstring& first, const std::wstring& second);

// Empty when nothing exists at `path`.
std::optional<FileIdentity> IdentityOf(const std::wstring& path);

// Whether two absolute paths are the same name, as the file system compares
// names (without regard to case).
bool SameName(const std::wstring& first, const std::wstring& second);

// Creates `folder` and any missing parents; throws a HostError when it
// cannot. Returns the folders it made itself, outermost first (none that
// existed, nor one that another program made meanwhile).
std::vector<std::wstring> CreateFolders(const std::wstring& folder);

// Removes each of `folders` that is empty, the last first (the order
// CreateFolders gives); one that holds anything stays, and so do its
// parents.
void RemoveEmptyFolders(const std::vector<std::wstring>& folders) noexcept;

}  // namespace kzhost
