/*
 * Writes an output under a temporary name beside its final one and puts it in place at commit. The
 * constructor turns away outputs that cannot be replaced, creates the temporary file and marks it
 * for deletion, so closing the handle without a commit removes it. Write goes on from the handle's
 * position, which Restart and ReadAt set for the Write after them. Commit flushes, clears the
 * mark, renames and closes the handle, so it comes last: the object has no open file afterwards.
 */
#include "host/system/pending_output.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "host/system/file_at_offset.h"
#include "host/system/files.h"
#include "host/system/host_error.h"
#include "host/system/interrupt.h"
#include "host/system/system_error.h"
#include "host/system/text.h"

namespace kzhost {
namespace {

// With the mark set, the system deletes the file when its handle closes, also when the process is
// ended.
bool SetDeleteDisposition(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

bool RenameOver(HANDLE file, const std::wstring& target, bool replace) {
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    // The structure ends in the name, so the buffer is made longer by the name's bytes.
    // FileNameLength counts bytes without a terminator: 10 UTF-16 units give 20.
    std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + nameBytes, 0);
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = replace ? TRUE : FALSE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(nameBytes);
    std::copy(target.begin(), target.end(), rename->FileName);
    return SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size())) != 0;
}

// A name in the output's folder that no other kzhost picks: the process
// and a counter. A leading "~" keeps it apart from pictures in listings.
std::wstring TemporaryName(const std::wstring& folder) {
    // Shared by all outputs of the process and raised atomically, so two threads making outputs at
    // once get different names.
    static LONG counter = 0;
    return folder + L"~kzhost-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(InterlockedIncrement(&counter)) + L".tmp";
}

// The rename below would replace a read-only file as any other: a file
// marked read-only (by its `attributes`) is left as it is.
void RefuseReadOnly(DWORD attributes, const std::string& name) {
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test an output that does not
    // exist yet would pass for read-only.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        throw HostError(HostFault::WriteReadOnly, {{"file", name}});
    }
}

}  // namespace

PendingOutput::PendingOutput(const std::wstring& finalPath, Existing existing)
    : finalPath_(finalPath), existing_(existing), calls_(std::make_unique<std::mutex>()) {
    const std::string name = Utf8(finalPath);
    const std::wstring full = FullPath(finalPath);
    const std::wstring folder = FolderOf(full);
    systemFinalPath_ = SystemPath(full);
    // Asked once: whether the output is a folder, then a read-only file.
    const DWORD attributes = GetFileAttributesW(systemFinalPath_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        throw HostError(HostFault::WriteIsFolder, {{"file", name}});
    }
    if (KindOf(folder) != PathKind::Directory) {
        throw HostError(HostFault::WriteFolderMissing, {{"file", name}, {"folder", Utf8(folder)}});
    }
    RefuseReadOnly(attributes, name);
    for (int attempt = 0; attempt < 100 && !file_; ++attempt) {
        // DELETE access is what the deletion mark and the rename need. CREATE_NEW fails on a name
        // in use rather than open that file, and share mode 0 keeps others from opening this one.
        file_ = UniqueFileHandle(CreateFileW(SystemPath(TemporaryName(folder)).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                                             nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        // Only a taken name is worth another try, as the next one has a new number; any other
        // error ends the loop with the last error still set for the throw below.
        if (!file_ && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (!file_) ThrowLastError(HostFault::WriteFailed, {{"file", name}});
    if (!SetDeleteDisposition(file_.get(), true)) {
        // Kept before the handle is closed, since closing may change the last error.
        const DWORD code = GetLastError();
        file_.reset();
        ThrowSystemError(HostFault::WriteNotMarkedForRemoval, {{"file", name}}, code);
    }
}

void PendingOutput::Write(const std::uint8_t* data, std::size_t size) {
    const std::lock_guard<std::mutex> lock(*calls_);
    while (size > 0) {
        // WriteFile counts in a DWORD and may write less than asked, so the loop goes on from what
        // was done. No progress counts as a failure, or the loop might never end.
        const DWORD want = static_cast<DWORD>(std::min(kIoChunkBytes, size));
        DWORD done = 0;
        if (!WriteFile(file_.get(), data, want, &done, nullptr) || done == 0) {
            ThrowLastError(HostFault::WriteFailed, {{"file", Utf8(finalPath_)}});
        }
        data += done;
        size -= done;
    }
}

void PendingOutput::WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    const std::lock_guard<std::mutex> lock(*calls_);
    if (kzhost::WriteAt(file_.get(), offset, data, size) != TransferEnd::Done) {
        ThrowLastError(HostFault::WriteFailed, {{"file", Utf8(finalPath_)}});
    }
}

bool PendingOutput::ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) {
    const TransferEnd end = kzhost::ReadAt(file_.get(), offset, data, size);
    // Kept now, because moving the position below may replace the error of the read.
    const DWORD code = GetLastError();
    // A read at an offset moves the handle's position, which Write goes on
    // from.
    LARGE_INTEGER none = {};
    if (!SetFilePointerEx(file_.get(), none, nullptr, FILE_END)) {
        ThrowLastError(HostFault::WriteFailed, {{"file", Utf8(finalPath_)}});
    }
    if (end == TransferEnd::Failed) ThrowSystemError(HostFault::ReadBackFailed, {{"file", Utf8(finalPath_)}}, code);
    // A file that ends too early is an answer, not an error: only a failed read throws.
    return end == TransferEnd::Done;
}

void PendingOutput::Restart() {
    const std::lock_guard<std::mutex> lock(*calls_);
    LARGE_INTEGER start = {};
    // SetEndOfFile cuts the file at the current position, so the move to the start must come
    // first.
    if (!SetFilePointerEx(file_.get(), start, nullptr, FILE_BEGIN) || !SetEndOfFile(file_.get())) {
        ThrowLastError(HostFault::WriteFailed, {{"file", Utf8(finalPath_)}});
    }
}

void PendingOutput::Flush() {
    const std::lock_guard<std::mutex> lock(*calls_);
    if (!FlushFileBuffers(file_.get())) ThrowLastError(HostFault::WriteFailed, {{"file", Utf8(finalPath_)}});
}

std::optional<FileIdentity> PendingOutput::Commit() {
    const std::lock_guard<std::mutex> lock(*calls_);
    const std::string name = Utf8(finalPath_);
    // Flushed before the commit section is entered, so that an interruption does not have to wait
    // for the disk.
    if (!FlushFileBuffers(file_.get())) ThrowLastError(HostFault::WriteFailed, {{"file", name}});
    // An interruption waits for the two steps below: the output is either
    // replaced whole or left as it was.
    CommitSection section;
    // Asked again, as the file may have changed since the constructor looked. The mark is still
    // set here, so a refusal leaves the temporary file to be removed.
    RefuseReadOnly(GetFileAttributesW(systemFinalPath_.c_str()), name);
    // A mark left set would delete the output as the handle closes below.
    if (!SetDeleteDisposition(file_.get(), false)) ThrowLastError(HostFault::WriteFailed, {{"file", name}});
    if (!RenameOver(file_.get(), systemFinalPath_, existing_ == Existing::Replace)) {
        const DWORD code = GetLastError();
        // The rename failed, so the mark goes back and the temporary file is removed after all.
        // The rename's error is kept first, as this call may replace it.
        SetDeleteDisposition(file_.get(), true);
        if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
            throw HostError(HostFault::WriteNameTaken, {{"file", name}});
        }
        ThrowSystemError(HostFault::WriteFailed, {{"file", name}}, code);
    }
    // Of the handle: no second open of the file by its name.
    BY_HANDLE_FILE_INFORMATION info = {};
    // Must be asked while the handle is open. The rename is done by now, so a failure here loses
    // only the identity, not the output.
    const bool told = GetFileInformationByHandle(file_.get(), &info) != 0;
    file_.reset();
    if (!told) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace kzhost
