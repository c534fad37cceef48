#pragma once
// The host's file system work: paths, whole-file reads, and output files
// that appear under their name only once complete.
#include <cstdint>
#include <string>
#include <vector>

#include "host/win32_handles.h"

namespace kzhost {

enum class PathKind { Missing, File, Directory };

PathKind KindOf(const std::string& path);
// The absolute form of `path` (unchanged if it cannot be formed).
std::string FullPath(const std::string& path);
// The folder part of a path, with its trailing separator ("" if none).
std::string FolderOf(const std::string& path);
// The system's one-line text for an error code.
std::string SystemErrorText(unsigned long code);

// Throws a HostError that names the file and the reason.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path);

// True when both paths name one existing file.
bool SameFile(const std::string& first, const std::string& second);

// An empty file in the folder of `finalPath`, to be written and then moved
// over `finalPath`. Throws a HostError when that folder takes no new file.
TemporaryFile CreateTemporaryBeside(const std::string& finalPath);

// Writes `bytes` into `file` and renames it to `finalPath`, replacing what
// was there; on failure throws, and the temporary file goes.
void WriteAndCommit(TemporaryFile& file, const std::vector<std::uint8_t>& bytes, const std::string& finalPath);

}  // namespace kzhost
