/*
 * Joins a loaded plug-in to a picture run: a call that filters one picture, and events that move
 * the bar and print warnings. PluginRuns gives its bar to the plug-in's thread and lends it out
 * through bar(), so that BarEvents can move the same one.
 */
#include "host/session/plugin_runs.h"

#include "host/system/console_text.h"
#include "host/system/host_words.h"
#include "interface/plugin_exports.h"

namespace kzhost {
namespace {

Plugin Loaded(const std::wstring& path) {
    Plugin plugin = Plugin::Load(path);
    plugin.RequireExport(kFilterProcName);
    return plugin;
}

}  // namespace

// Members are built in the order the class declares them. settings_ needs plugin_'s folder and
// thread_ needs bar_, so reordering those declarations would use members not yet built.
PluginRuns::PluginRuns(const std::wstring& pluginPath,
                       const std::function<SettingsFolder(const std::wstring& pluginFolder)>& settingsFor)
    : plugin_(Loaded(pluginPath)), settings_(settingsFor(plugin_.folder())),
      bar_([](const std::string& text) { WriteText(Stream::Err, text); }, IsConsole(Stream::Err),
           [] { return ConsoleColumns(Stream::Err); }),
      thread_(bar_) {}

// The returned call holds `this`, so it must not outlive the PluginRuns.
FilterCall PluginRuns::Filter() {
    return [this](FilterImage* image, RowProc* writeRow, RowProc* readRow) {
        return plugin_.Run(thread_, image, writeRow, readRow, settings_.ansi.c_str());
    };
}

void BarEvents::StageStarts(RunStage stage) {
    bar_.StartStage(stage == RunStage::Reading     ? Stage::Reading
                    : stage == RunStage::Filtering ? Stage::Filtering
                                                   : Stage::Writing);
}

void BarEvents::Warning(const std::string& text) {
    bar_.Clear();
    WriteText(Stream::Err, "kzhost: " + HostWordsText(HostWords::Warning, {{"file", inName_}, {"warning", text}}) + "\n");
}

}  // namespace kzhost
