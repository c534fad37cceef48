#include "host/run_settings.h"

#include "host/names/settings_location.h"
#include "host/stored_settings.h"
#include "host/system/text.h"

namespace kzhost {

SettingsFolder RunSettingsFolder(const CommandLine& line, const std::wstring& pluginFolder,
                                 std::optional<PrivateFolder>& own) {
    const SettingsFolder stored = CheckedSettingsDir(line, pluginFolder, SettingsUse::Run);
    if (!line.direction && !line.achromatic) return stored;
    // The one not given is the stored one (or the default), as settings
    // would store it.
    const std::wstring storedFile = stored.wide + Widen(kSettingsFileName);
    const FilterParams record =
        WithChanges(LoadLikeThePlugin(ReadLikeThePlugin(storedFile)).record, line.direction, line.achromatic);
    own.emplace();
    // Checked as any settings folder: the plug-in takes its name in ANSI.
    const SettingsFolder folder = SettingsDirArgument(own->path(), own->path());
    StoreRecord(folder.wide + Widen(kSettingsFileName), record);
    return folder;
}

}  // namespace kzhost
