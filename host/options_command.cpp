// kzhost options: the plug-in's settings dialog, owned by a hidden window
// of the host.
#include "host/commands.h"
#include "host/system/console_text.h"
#include "host/system/host_words.h"
#include "host/session/owner_window.h"
#include "host/system/pending_output.h"
#include "host/session/plugin_guard.h"
#include "host/session/plugin_loader.h"
#include "host/names/settings_location.h"
#include "host/stored_settings.h"
#include "host/system/files.h"
#include "host/system/host_error.h"
#include "host/system/text.h"
#include "settings/settings_file.h"

namespace kzhost {

int OptionsCommand(const CommandLine& line) {
    const Plugin plugin = Plugin::Load(line.pluginPath);
    plugin.RequireExport(kFilterOptionName);
    const SettingsFolder settings = CheckedSettingsDir(line, plugin.folder(), SettingsUse::Store);
    // The plug-in saves silently or not at all: a folder that takes no new
    // file is found out before the user chooses anything in vain.
    { PendingOutput probe(settings.wide + Widen(kSettingsFileName)); }
    const UniqueWindow owner = CreateOwnerWindow();
    SetPluginErrand(HostWordsOf(HostWords::ErrandDialog), "");
    const std::wstring file = settings.wide + Widen(kSettingsFileName);
    const auto before = LastWritten(file);
    plugin.ShowOptions(owner.get(), settings.ansi.c_str());
    // FilterOption returns 1 for OK and Cancel alike; only OK writes the
    // file (a write that failed left the settings as they were too).
    const auto after = LastWritten(file);
    const std::string name = Utf8(FullPath(file));
    if (after && after != before) {
        WriteText(Stream::Out, HostWordsText(HostWords::OptionsStored, {{"file", name}}) + "\n");
        return 0;
    }
    WriteText(Stream::Out, HostWordsText(HostWords::OptionsCancelled, {{"file", name}}) + "\n");
    return kExitCancelled;
}

}  // namespace kzhost
