#pragma once
// The settings directory of a command, checked before the plug-in sees it.
#include <string>

#include "host/names/command_line.h"
#include "host/session/settings_dir.h"

namespace kzhost {

// What a command does with the settings folder, and so what it makes of
// one that does not exist.
enum class SettingsUse {
    Run,    // the plug-in reads it: refused, or every picture would quietly get the defaults
    Show,   // kzhost reads it: the defaults, which the command says are
    Store,  // settings are stored in it: created, with any missing parents, as --out-dir is
};

// The settings folder for a plug-in in `pluginFolder` (--settings-dir, or
// else that folder); throws a HostError when its name cannot be a folder's
// (CheckFolderName), it is a file, cannot be handed over, or, for
// SettingsUse::Run, does not exist.
SettingsFolder CheckedSettingsDir(const CommandLine& line, const std::wstring& pluginFolder, SettingsUse use);

}  // namespace kzhost
