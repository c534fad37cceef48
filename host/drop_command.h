#pragma once
// kzhost.exe used from Explorer: pictures dropped on it, or a double-click.
// Explorer starts it with the full paths of what was dropped, several at
// once, and no command word.
#include <string>
#include <vector>

namespace kzhost {

// Whether the arguments are things dropped on kzhost: there is at least
// one, the first is no command name (a command word wins over a file of
// its name), none starts with '-', and each names a file or folder that
// exists.
bool AreDropped(const std::vector<std::wstring>& arguments);

// Filters the dropped pictures (and the pictures directly in a dropped
// folder) through the plug-in beside kzhost.exe (plugin_beside.h) with its stored
// settings, each result beside its picture under a name no file has yet
// (drop_names.h). What is not a picture is reported, one line each, and the
// others are done; the exit status is 1 when any failed.
int DropCommand(const std::vector<std::wstring>& arguments);

// What kzhost prints started without arguments (double-clicked): how to
// use it.
std::string StartText();

}  // namespace kzhost
