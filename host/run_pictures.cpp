#include "host/run_pictures.h"

#include <memory>
#include <optional>

#include "host/batch/worker_count.h"
#include "host/filter_one.h"
#include "host/names/settings_location.h"
#include "host/session/plugin_guard.h"
#include "host/session/plugin_runs.h"
#include "host/system/console_text.h"
#include "host/system/files.h"
#include "host/system/host_error.h"
#include "host/system/physical_memory.h"
#include "host/system/processors.h"
#include "host/system/scope_exit.h"
#include "host/system/text.h"
#include "host/system/written_files.h"
#include "host/worker_batch.h"

namespace kzhost {
namespace {

SettingsFolder RunSettings(const CommandLine& line, const std::wstring& pluginFolder) {
    return CheckedSettingsDir(line, pluginFolder, SettingsUse::Run);
}

// "3 of 5 pictures filtered into out, 1 failed" (dropped pictures have no
// folder), and how many were not done when the batch stopped.
std::string BatchSummary(int filtered, int count, int failed, int notDone, const std::optional<std::wstring>& folder) {
    return std::to_string(filtered) + " of " + std::to_string(count) + (count == 1 ? " picture" : " pictures") +
           " filtered" + (folder ? " into " + Utf8(*folder) : "") + ", " + std::to_string(failed) + " failed" +
           (notDone > 0 ? ", " + std::to_string(notDone) + " not done" : "") + "\n";
}

HostError OutOfMemory(const Job& job) { return HostError(HostFault::OutOfMemory, {{"file", Utf8(job.input)}}); }

// The batch in this process: the plug-in's faults end it.
int RunHere(PluginRuns& runs, const CommandLine& line, const std::vector<Job>& jobs) {
    WrittenFiles written;
    // The next pictures are read and decoded on other processors while the
    // plug-in filters this one.
    const std::size_t ahead = PicturesAheadFor(UsableProcessors());
    const RunContext context = {runs, line, written, ahead, UsableProcessors()};
    ReadAhead<InputPicture> pictures(
        jobs.size(), [&](std::size_t index) { return std::make_unique<InputPicture>(RequestFor(line, jobs[index])); },
        ahead);
    int failed = 0;
    const int count = static_cast<int>(jobs.size());
    for (int i = 0; i < count; ++i) {
        const Job& job = jobs[static_cast<std::size_t>(i)];
        runs.bar().StartPicture(i + 1, count, Utf8(NameOf(job.input)));
        // Should the plug-in fail the process here, this picture failed and
        // the rest are not done.
        SetPluginErrand("filtering " + Utf8(job.input),
                        BatchSummary(i - failed, count, failed + 1, count - i - 1, line.outDir));
        try {
            const ScopeExit clearBar([&] { runs.bar().Clear(); });  // before any message
            FilterOne(context, job, [&] { return pictures.Take(static_cast<std::size_t>(i)); });
        } catch (const HostError& error) {
            WriteText(Stream::Err, "kzhost: " + std::string(error.what()) + "\n");
            ++failed;
        } catch (const std::bad_alloc&) {
            WriteText(Stream::Err, "kzhost: " + std::string(OutOfMemory(job).what()) + "\n");
            ++failed;
        }
    }
    runs.bar().Clear();
    WriteText(Stream::Out, BatchSummary(count - failed, count, failed, 0, line.outDir));
    return failed == 0 ? 0 : kExitFailure;
}

}  // namespace

void RunOne(const CommandLine& line, const Job& job) {
    PluginRuns runs(line.pluginPath, [&](const std::wstring& folder) { return RunSettings(line, folder); });
    WrittenFiles written;
    const RunContext context = {runs, line, written, 0, UsableProcessors()};
    runs.bar().StartPicture(1, 1, Utf8(NameOf(job.input)));
    SetPluginErrand("filtering " + Utf8(job.input), "");
    try {
        const ScopeExit clearBar([&] { runs.bar().Clear(); });  // before any message
        FilterOne(context, job, [&] { return std::make_unique<InputPicture>(RequestFor(line, job)); });
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(job);
    }
}

int RunBatch(const CommandLine& line, const std::function<std::vector<Job>()>& makeJobs) {
    // The plug-in is loaded here too, in a batch on workers, so that a
    // plug-in or settings folder that cannot be used is told as it is alone.
    SettingsFolder settings;
    PluginRuns runs(line.pluginPath, [&](const std::wstring& folder) {
        settings = RunSettings(line, folder);
        return settings;
    });
    const std::vector<Job> jobs = makeJobs();
    // The folders made for the batch go again at its end if it wrote nothing there.
    const std::vector<std::wstring> made = line.outDir ? CreateFolders(*line.outDir) : std::vector<std::wstring>();
    const ScopeExit removeMade([&] { RemoveEmptyFolders(made); });
    std::size_t pictures = 0;
    for (const Job& job : jobs) pictures += job.fault ? 0 : 1;
    const int workers = WorkersFor(line.jobs.value_or(0), UsableProcessors(), PhysicalMemoryBytes(), pictures);
    if (workers <= 1) return RunHere(runs, line, jobs);
    const BatchCounts counts = RunOnWorkerProcesses(line, jobs, settings, workers, runs.bar());
    const int count = static_cast<int>(jobs.size());
    WriteText(Stream::Out, BatchSummary(counts.filtered, count, counts.failed, counts.notDone, line.outDir));
    return counts.failed == 0 && counts.notDone == 0 ? 0 : kExitFailure;
}

}  // namespace kzhost
