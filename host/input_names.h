#pragma once
// The names that a run takes from the command line, as a Windows user
// types them: checked before any file is read or made, IN arguments with
// wildcards and folders expanded to the pictures they name.
#include <string>
#include <vector>

#include "host/command_line.h"

namespace kzhost {

// The extensions by which a folder's files count as pictures.
constexpr const wchar_t* kPictureExtensions[] = {L".png", L".bmp", L".jpg", L".jpeg"};

// `line` with its IN arguments expanded: a name with '*' or '?' in its last
// part becomes the files that match it, sorted by name; in the batch form
// (--out-dir) a folder becomes the pictures directly in it, sorted by name.
// Throws a HostError for a name that cannot be a file on Windows (a device
// name, a stream part, a part longer than the file system takes, a wildcard
// in a folder's part), a pattern that matches nothing, a folder that holds
// no picture, and, without --out-dir, an IN that names several pictures or
// an OUT whose name cannot be a file.
CommandLine WithInputsExpanded(const CommandLine& line);

// Throws a HostError ("cannot write PATH: ...") when `path` cannot be a
// file's name on Windows.
void CheckOutputName(const std::wstring& path);

}  // namespace kzhost
