// kzhost title: the plug-in's Shift-JIS title for the console, and the two
// integers it reports beside it.
#include "host/commands.h"
#include "host/system/console_text.h"
#include "host/system/host_words.h"
#include "host/session/plugin_guard.h"
#include "host/session/plugin_loader.h"
#include "host/system/text.h"

namespace kzhost {
namespace {

constexpr unsigned kShiftJisCodePage = 932;

}  // namespace

int TitleCommand(const CommandLine& line) {
    const Plugin plugin = Plugin::Load(line.pluginPath);
    SetPluginErrand(HostWordsOf(HostWords::ErrandTitle), "");
    const PluginTitle title = plugin.GetTitle();
    WriteText(Stream::Out, FromCodePage(kShiftJisCodePage, title.title) + L" " + std::to_wstring(title.first) +
                               L" " + std::to_wstring(title.second) + L"\n");
    return 0;
}

}  // namespace kzhost
