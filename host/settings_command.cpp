// kzhost settings: KZ_EDGE's two settings without a display. Prints what a
// run would use and, given --direction or --grey, stores them in the
// plug-in's file as the dialog's OK does: the record as the plug-in loads
// it, with the two fields changed, written whole.
#include <windows.h>

#include "host/commands.h"
#include "host/system/console_text.h"
#include "host/system/files.h"
#include "host/system/host_error.h"
#include "host/system/host_words.h"
#include "host/system/pending_output.h"
#include "host/system/program_folder.h"
#include "host/names/settings_location.h"
#include "host/settings_record.h"
#include "host/system/text.h"
#include "host/system/win32_handles.h"

namespace kzhost {
namespace {

// The file as the plug-in opens it: shared reading that denies writers.
// Nothing when it cannot be opened, as the plug-in then takes its defaults.
std::optional<std::vector<std::uint8_t>> ReadLikeThePlugin(const std::wstring& path) {
    UniqueFileHandle file(CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes(sizeof(FilterParams));
    DWORD done = 0;
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr)) done = 0;
    bytes.resize(done);
    return bytes;
}

std::wstring DefaultFolder(const CommandLine& line) {
    if (!line.pluginPath.empty()) {
        if (KindOf(line.pluginPath) != PathKind::File) {
            throw HostError(HostFault::PluginMissing, {{"plugin", Utf8(line.pluginPath)}});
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
        if (line.direction) loaded.record.direction = *line.direction;
        if (line.achromatic) loaded.record.achromatic = *line.achromatic ? 1 : 0;
        // Beside the file first and then over it: a folder that takes no
        // file leaves the old one as it was.
        PendingOutput pending(path);
        const std::vector<std::uint8_t> image = RecordImage(loaded.record);
        pending.Write(image.data(), image.size());
        pending.Commit();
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
