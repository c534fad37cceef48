/*
 * Resolves a command's settings directory and refuses one that is not an existing folder.
 */
#include "host/settings_location.h"

#include "host/system/files.h"
#include "host/system/host_error.h"
#include "host/system/text.h"

namespace kzhost {

SettingsFolder CheckedSettingsDir(const CommandLine& line, const std::wstring& pluginFolder) {
    SettingsFolder folder = SettingsDirArgument(line.settingsDir, pluginFolder);
    // An empty result skips the check and goes back to the caller as it is.
    if (!folder.wide.empty() && KindOf(folder.wide) != PathKind::Directory) {
        throw HostError("the settings directory " + Utf8(folder.wide) + " does not exist");
    }
    return folder;
}

}  // namespace kzhost
