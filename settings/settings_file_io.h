#pragma once
// The few file operations the settings file needs, one implementation per
// platform: shared reading that denies writers, and create-or-truncate.
#include <cstdint>

namespace kz_io {

using FileHandle = std::intptr_t;
constexpr FileHandle kNoFile = -1;

// Opens for reading while other writers are denied; kNoFile on failure.
FileHandle OpenForSharedRead(const char* path);
// Creates, or truncates, with normal attributes; kNoFile on failure.
FileHandle CreateOrTruncate(const char* path);
// Bytes transferred, or -1 on failure.
long ReadBytes(FileHandle file, void* buffer, unsigned count);
long WriteBytes(FileHandle file, const void* buffer, unsigned count);
void CloseFile(FileHandle file);

}  // namespace kz_io
