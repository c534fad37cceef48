#include "host/settings_location.h"

#include "host/files.h"
#include "host/host_error.h"
#include "host/settings_dir.h"

namespace kzhost {

std::string CheckedSettingsDir(const CommandLine& line, const Plugin& plugin) {
    const std::string directory = SettingsDirArgument(line.settingsDir, plugin.folder());
    if (!directory.empty() && KindOf(directory) != PathKind::Directory) {
        throw HostError("the settings directory " + directory + " does not exist");
    }
    return directory;
}

}  // namespace kzhost
