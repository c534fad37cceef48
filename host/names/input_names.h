#pragma once
// The names that a run takes from the command line, as a Windows user
// types them: checked before any file is read or made, IN arguments with
// wildcards and folders expanded to the pictures they name; and the one
// check of the folders a user names for kzhost to make or write into.
#include <optional>
#include <string>
#include <vector>

#include "host/names/command_line.h"
#include "host/system/host_error.h"

namespace kzhost {

// Why an argument names no picture, as the error its picture fails with;
// nothing for a file to read.
using ArgumentFault = std::optional<HostError>;

// A run's command line with its IN arguments expanded: a name with '*' or
// '?' in its last part becomes the files that match it, in Explorer's order
// ("big2" before "big10"); in a batch (--out-dir, or pictures dropped on
// kzhost) a folder becomes the pictures directly in it, in that order. In a
// batch kzhost's own earlier results (IsOwnResultName) that a folder holds
// or a pattern matches are left out (unless the pattern names them, as
// "*-contour.png" does); a file named itself never is.
struct ExpandedInputs {
    CommandLine line;
    // One for each of line.inputs: nothing for a file to read, or why the
    // argument there names no picture (a pattern that matches nothing, a
    // folder that holds none), which a batch reports as a picture that
    // failed, as it does a missing file.
    std::vector<ArgumentFault> faults;
    // What the folders and patterns left out, a line each to tell before
    // the batch: kzhost's earlier results counted, a folder's other files
    // and its subfolders named.
    std::vector<std::string> notes;
};

// Throws a HostError for a name that cannot be a file on Windows (a device
// name, a stream part, a part longer than the file system takes, a wildcard
// in a folder's part), and, outside a batch, for an IN that names no picture
// or several, or an OUT whose name cannot be a file.
ExpandedInputs WithInputsExpanded(const CommandLine& line);

// Throws a HostError ("cannot write PATH: ...") when `path` cannot be a
// file's name on Windows.
void CheckOutputName(const std::wstring& path);

// Why `folder`, one that kzhost makes or writes into (--out-dir,
// --settings-dir, a dropped folder), cannot be used as `role` ("the output
// folder"): a part that Windows cannot give a folder (as for an output's
// name: a device name, a stream part, a part too long, a trailing space or
// dot) or a path through a file; `role` is a kind of its words
// (HostFault::RoleOutputFolder). Nothing when it can. Told from the name
// and what exists, before anything is made.
ArgumentFault FolderFault(const std::wstring& folder, HostFault role);

// Throws FolderFault as a HostError when there is one.
void CheckFolderName(const std::wstring& folder, HostFault role);

}  // namespace kzhost
