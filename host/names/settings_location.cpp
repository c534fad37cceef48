#include "host/names/settings_location.h"

#include "host/names/input_names.h"
#include "host/system/files.h"
#include "host/system/host_error.h"
#include "host/system/text.h"

namespace kzhost {

SettingsFolder CheckedSettingsDir(const CommandLine& line, const std::wstring& pluginFolder, SettingsUse use) {
    // A folder named as --out-dir's is, before anything is made: the
    // system would drop a trailing dot and store elsewhere.
    if (line.settingsDir) CheckFolderName(*line.settingsDir, HostFault::RoleSettingsDirectory);
    SettingsFolder folder = SettingsDirArgument(line.settingsDir, pluginFolder);
    if (!folder.wide.empty() && KindOf(folder.wide) != PathKind::Directory) {
        // Without the separator SettingsDirArgument added, a file is found.
        const std::wstring given = folder.wide.substr(0, folder.wide.size() - 1);
        if (KindOf(given) == PathKind::File) {
            throw HostError(HostFault::SettingsDirIsFile, {{"folder", Utf8(given)}});
        }
        switch (use) {
        case SettingsUse::Run:
            throw HostError(HostFault::SettingsDirMissing, {{"folder", Utf8(folder.wide)}});
        case SettingsUse::Show: break;
        case SettingsUse::Store: CreateFolders(folder.wide); break;
        }
    }
    return folder;
}

}  // namespace kzhost
