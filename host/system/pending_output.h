#pragma once
// An output file that appears under its name only once it is complete.
// Until then it is a file beside the output, under a name kzhost makes, that
// carries a delete disposition on its open handle: however the process ends
// before the commit (an error, Ctrl-C, a hard kill), the system removes it.
// Committing clears the disposition and renames the file over the output in
// one step, or, for a name chosen as free, only while it still is.
//
// Threads: a result's strips are written from whichever encoder thread
// delivers them (the result stream delivers one strip at a time, in
// order), the file's start (a header, a restart in colour) from the thread
// that hands the stream its rows, once the deliveries in flight are done,
// and the commit from the owner's thread once the stream has finished.
// Any thread may call, one call at a time: each call holds the object's
// lock, so that two calls never overlap even when the callers' own order
// fails to keep them apart. What the lock cannot give is the order of the
// bytes: Writes go to the file in the order the calls come, which is the
// callers' to keep. Moving the object is for the owner's thread alone,
// with no call in flight.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/system/files.h"
#include "host/system/win32_handles.h"

namespace kzhost {

// What the commit does with a file that has the output's name by then.
enum class Existing { Replace, Keep };

class PendingOutput {
public:
    // Checks what the output may be (not a folder nor a read-only file, in a
    // folder that exists and takes a new file) by creating the file beside it. Throws a
    // HostError naming `finalPath` otherwise.
    explicit PendingOutput(const std::wstring& finalPath, Existing existing = Existing::Replace);
    PendingOutput(PendingOutput&&) = default;
    PendingOutput& operator=(PendingOutput&&) = default;

    const std::wstring& finalPath() const { return finalPath_; }
    // In order, from the file's start; or at `offset` (rows stored
    // bottom-up), never both for one file.
    void Write(const std::uint8_t* data, std::size_t size);
    void WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size);
    // Reads back `size` bytes written at `offset`: false when the file holds
    // fewer. The next Write goes on at the file's end.
    bool ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size);
    // Starts the file again, empty: what was written goes, and the next
    // Write is at the file's start (a result that turned out not to be the
    // layout it was begun in).
    void Restart();
    // Writes what was written through to the disk, so that the commit's own
    // flush has little left to do (a worker flushes before its turn to
    // commit comes). Throws a HostError naming `finalPath` when it cannot.
    void Flush();
    // Replaces `finalPath` with what was written; throws a HostError (and the
    // file still goes) when it cannot, or when `finalPath` has become
    // read-only meanwhile, or, with Existing::Keep, exists. Returns the
    // identity of the file committed, asked of its handle (nothing when it
    // cannot be told).
    std::optional<FileIdentity> Commit();

private:
    std::wstring finalPath_;
    std::wstring systemFinalPath_;
    UniqueFileHandle file_;
    Existing existing_;
    std::unique_ptr<std::mutex> calls_;  // held by each call; apart so that the object still moves
};

}  // namespace kzhost
