#pragma once
// Reads and writes at an offset of an open file, whatever the size: in
// calls of at most 1 GiB (ReadFile and WriteFile take a 32-bit count), each
// at its own offset, so that the file pointer is never used.
#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace kzhost {

// How a transfer ended. Failed: a call failed, its reason in the thread's
// last error. NothingMoved: a call moved no byte (a read at the file's end).
// The most bytes one ReadFile or WriteFile call is given.
constexpr std::size_t kIoChunkBytes = std::size_t{1} << 30;

enum class TransferEnd { Done, Failed, NothingMoved };

TransferEnd ReadAt(HANDLE file, std::uint64_t offset, std::uint8_t* data, std::size_t size);
TransferEnd WriteAt(HANDLE file, std::uint64_t offset, const std::uint8_t* data, std::size_t size);

}  // namespace kzhost
