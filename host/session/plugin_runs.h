#pragma once
// The plug-in's side of kzhost's picture runs: the plug-in loaded with its
// FilterProc, its settings folder, the thread it is called on and the
// progress bar, as the pipeline's filter call and a run's events.
#include <functional>
#include <string>

#include "host/pipeline/picture_run.h"
#include "host/session/plugin_loader.h"
#include "host/session/progress_bar.h"
#include "host/session/settings_dir.h"

namespace kzhost {

class PluginRuns {
public:
    // Loads the plug-in at `pluginPath` and requires its FilterProc, then
    // takes its settings folder from `settingsFor(the plug-in's folder)`,
    // then starts the bar (on the error stream) and the plug-in's thread.
    PluginRuns(const std::wstring& pluginPath,
               const std::function<SettingsFolder(const std::wstring& pluginFolder)>& settingsFor);
    PluginRuns(const PluginRuns&) = delete;
    PluginRuns& operator=(const PluginRuns&) = delete;

    ProgressBar& bar() { return bar_; }
    // FilterProc over one picture on the plug-in's thread, with the
    // settings folder.
    FilterCall Filter();

private:
    Plugin plugin_;
    SettingsFolder settings_;
    ProgressBar bar_;
    FilterThread thread_;
};

// A run's stages on the bar, and its warnings on the error stream, the bar
// cleared first, each naming IN (`inName`).
class BarEvents final : public RunEvents {
public:
    BarEvents(ProgressBar& bar, std::string inName) : bar_(bar), inName_(std::move(inName)) {}
    void StageStarts(RunStage stage) override;
    void StageProgress(double fraction) override { bar_.StageProgress(fraction); }
    void Warning(const std::string& text) override;

private:
    ProgressBar& bar_;
    std::string inName_;
};

}  // namespace kzhost
