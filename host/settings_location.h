#pragma once
// The settings directory of a command, checked before the plug-in sees it.
#include <string>

#include "host/command_line.h"
#include "host/session/settings_dir.h"

namespace kzhost {

// The settings folder for a plug-in in `pluginFolder`; throws a HostError
// when the directory does not exist or is a file (a plug-in would quietly
// fall back to defaults) or cannot be handed over.
SettingsFolder CheckedSettingsDir(const CommandLine& line, const std::wstring& pluginFolder);

}  // namespace kzhost
