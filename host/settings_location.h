#pragma once
// The settings directory of a command, checked before the plug-in sees it.
#include <string>

#include "host/command_line.h"
#include "host/plugin_loader.h"

namespace kzhost {

// The settingsDir argument for `plugin`; throws a HostError when the
// directory does not exist (a plug-in would quietly fall back to defaults).
std::string CheckedSettingsDir(const CommandLine& line, const Plugin& plugin);

}  // namespace kzhost
