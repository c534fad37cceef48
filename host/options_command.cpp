// kzhost options: the plug-in's settings dialog, owned by a hidden window
// of the host.
#include "host/commands.h"
#include "host/console_text.h"
#include "host/owner_window.h"
#include "host/plugin_loader.h"
#include "host/settings_location.h"

namespace kzhost {

int OptionsCommand(const CommandLine& line) {
    const Plugin plugin = Plugin::Load(line.pluginPath);
    plugin.RequireExport("FilterOption");
    const std::string settingsDir = CheckedSettingsDir(line, plugin);
    const UniqueWindow owner = CreateOwnerWindow();
    plugin.ShowOptions(owner.get(), settingsDir.c_str());
    WriteText(Stream::Out, L"settings directory: " + FromAnsi(settingsDir.empty() ? "." : settingsDir) + L"\n");
    return 0;
}

}  // namespace kzhost
