// kzhost settings: KZ_EDGE's two settings without a display. Prints what a
// run would use and, given --direction or --grey, stores them in the
// plug-in's file as the dialog's OK does: the record as the plug-in loads
// it, with the two fields changed, written whole.
#include "host/commands.h"
#include "host/system/console_text.h"
#include "host/system/files.h"
#include "host/system/host_error.h"
#include "host/system/host_words.h"
#include "host/system/program_folder.h"
#include "host/names/settings_location.h"
#include "host/settings_record.h"
#include "host/stored_settings.h"
#include "host/system/text.h"

namespace kzhost {
namespace {

std::wstring DefaultFolder(const CommandLine& line) {
    if (!line.pluginPath.empty()) {
        if (KindOf(line.pluginPath) != PathKind::File) {
            throw HostError(HostFault::PluginMissing,
                            {{"plugin", Utf8(line.pluginPath)}, {"looked", Utf8(FullPath(line.pluginPath))}});
        }
        return FolderOf(FullPath(line.pluginPath));
    }
    // Without a plug-in: kzhost's own folder, where the package puts the DLL.
    return ProgramFolder();
}

}  // namespace

int SettingsCommand(const CommandLine& line) {
    const bool change = line.direction || line.achromatic;
    const SettingsFolder folder =
        CheckedSettingsDir(line, DefaultFolder(line), change ? SettingsUse::Store : SettingsUse::Show);
    const std::wstring path = folder.wide + Widen(kSettingsFileName);
    const std::string name = Utf8(FullPath(path));
    LoadedSettings loaded = LoadLikeThePlugin(ReadLikeThePlugin(path));

    if (change) {
        loaded.record = WithChanges(loaded.record, line.direction, line.achromatic);
        StoreRecord(path, loaded.record);
    }
    const std::string source =
        change            ? HostWordsText(HostWords::SettingsStoredIn, {{"file", name}})
        : loaded.fromFile ? HostWordsText(HostWords::SettingsFrom, {{"file", name}})
        : !folder.wide.empty() && KindOf(folder.wide) == PathKind::Missing
            ? HostWordsText(HostWords::SettingsDefaultsNoFolder, {{"folder", Utf8(FullPath(folder.wide))}})
        : KindOf(path) == PathKind::Missing ? HostWordsText(HostWords::SettingsDefaultsNoFile, {{"file", name}})
                                            : HostWordsText(HostWords::SettingsDefaultsUnopened, {{"file", name}});
    WriteText(Stream::Out, DescribeDirection(loaded.record.direction) + "\n" + DescribeAchromatic(loaded.record.achromatic) +
                               "\n(" + source + ")\n");
    return 0;
}

}  // namespace kzhost
