#include "host/settings_location.h"

#include "host/files.h"
#include "host/host_error.h"
#include "host/text.h"

namespace kzhost {

SettingsFolder CheckedSettingsDir(const CommandLine& line, const std::wstring& pluginFolder) {
    SettingsFolder folder = SettingsDirArgument(line.settingsDir, pluginFolder);
    if (!folder.wide.empty() && KindOf(folder.wide) != PathKind::Directory) {
        throw HostError("the settings directory " + Utf8(folder.wide) + " does not exist");
    }
    return folder;
}

}  // namespace kzhost
