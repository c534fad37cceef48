// kzhost options: the plug-in's settings dialog, owned by a hidden window
// of the host.
#include "host/commands.h"
#include "host/console_text.h"
#include "host/owner_window.h"
#include "host/pending_output.h"
#include "host/plugin_loader.h"
#include "host/settings_location.h"
#include "host/text.h"

namespace kzhost {

int OptionsCommand(const CommandLine& line) {
    const Plugin plugin = Plugin::Load(line.pluginPath);
    plugin.RequireExport("FilterOption");
    const SettingsFolder settings = CheckedSettingsDir(line, plugin.folder());
    // The plug-in saves silently or not at all: a folder that takes no new
    // file is found out before the user chooses anything in vain.
    { PendingOutput probe(settings.wide + L"kz_edge.dat"); }
    const UniqueWindow owner = CreateOwnerWindow();
    plugin.ShowOptions(owner.get(), settings.ansi.c_str());
    WriteText(Stream::Out, "settings directory: " + Utf8(settings.wide.empty() ? L"." : settings.wide) + "\n");
    return 0;
}

}  // namespace kzhost
