/*
 * Moves a block of any size between memory and a file by repeating positioned calls until all of
 * it is done. ReadAt and WriteAt only supply the system call; Transfer keeps the position, the
 * remaining size and the outcome.
 */
#include "host/system/file_at_offset.h"

#include <algorithm>

namespace kzhost {
namespace {

// `call(data, want, done, at)` for each chunk: ReadFile or WriteFile.
template <typename Byte, typename Call>
TransferEnd Transfer(std::uint64_t offset, Byte* data, std::size_t size, Call call) {
    // Each pass advances by what was really moved, so a short transfer is continued. 2.5 GiB takes
    // at least three calls; a size of 0 makes none and is Done.
    while (size > 0) {
        OVERLAPPED at = {};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD want = static_cast<DWORD>(std::min(kIoChunkBytes, size));
        DWORD done = 0;
        if (!call(data, want, &done, &at)) return TransferEnd::Failed;
        if (done == 0) return TransferEnd::NothingMoved;
        data += done;
        size -= done;
        offset += done;
    }
    return TransferEnd::Done;
}

}  // namespace

// Asking for 100 bytes at offset 50 of a 120-byte file moves 70, then meets the end at 120 and
// returns NothingMoved, with those 70 bytes already in `data`.
TransferEnd ReadAt(HANDLE file, std::uint64_t offset, std::uint8_t* data, std::size_t size) {
    return Transfer(offset, data, size, [file](std::uint8_t* to, DWORD want, DWORD* done, OVERLAPPED* at) {
        // A read at or past the end moves nothing; it is no failure.
        return ReadFile(file, to, want, done, at) || GetLastError() == ERROR_HANDLE_EOF;
    });
}

TransferEnd WriteAt(HANDLE file, std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
    return Transfer(offset, data, size, [file](const std::uint8_t* from, DWORD want, DWORD* done, OVERLAPPED* at) {
        return WriteFile(file, from, want, done, at) != FALSE;
    });
}

}  // namespace kzhost
