#pragma once
// The settings folder a run hands to FilterProc: the stored one, or, with
// --direction or --grey, a private folder holding a settings file of this
// run's own, so that the stored file stays as it was, byte for byte.
#include <optional>
#include <string>

#include "host/names/command_line.h"
#include "host/session/settings_dir.h"
#include "host/system/private_folder.h"

namespace kzhost {

// The stored folder is checked as for any run (a missing one is refused).
// With settings of the run's own, `own` receives the private folder, whose
// end removes it: it must outlive the plug-in's runs.
SettingsFolder RunSettingsFolder(const CommandLine& line, const std::wstring& pluginFolder,
                                 std::optional<PrivateFolder>& own);

}  // namespace kzhost
