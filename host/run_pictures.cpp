#include "host/run_pictures.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "host/batch/worker_count.h"
#include "host/filter_one.h"
#include "host/names/existing_results.h"
#include "host/pictures/first_touch.h"
#include "host/run_settings.h"
#include "host/session/plugin_guard.h"
#include "host/session/plugin_runs.h"
#include "host/system/console_text.h"
#include "host/system/files.h"
#include "host/system/host_error.h"
#include "host/system/host_words.h"
#include "host/system/physical_memory.h"
#include "host/system/processors.h"
#include "host/system/scope_exit.h"
#include "host/system/text.h"
#include "host/system/written_files.h"
#include "host/worker_batch.h"

namespace kzhost {
namespace {

// What became of one picture of a batch.
enum class Outcome { Filtered, Failed, Skipped };

struct Tally {
    int count = 0;
    int filtered = 0;
    int failed = 0;
    int skipped = 0;  // --skip-existing: results there already
    int notDone = 0;  // when the batch stopped
};

// "3 of 5 pictures filtered into out, 1 failed" (dropped pictures have no
// folder), how many kept their results, and how many were not done when
// the batch stopped.
std::string BatchSummary(const Tally& tally, const std::optional<std::wstring>& folder) {
    const FaultFields fields = {{"filtered", tally.filtered},
                                {"count", tally.count},
                                {"into", folder ? HostWordsText(HostWords::SummaryInto, {{"folder", Utf8(*folder)}}) : ""},
                                {"failed", tally.failed},
                                {"skipped", tally.skipped},
                                {"notDone", tally.notDone}};
    return HostWordsText(tally.count == 1 ? HostWords::SummaryOnePicture : HostWords::SummaryPictures, fields) +
           HostWordsText(HostWords::SummaryFailed, fields) +
           (tally.skipped > 0 ? HostWordsText(HostWords::SummarySkipped, fields) : "") +
           (tally.notDone > 0 ? HostWordsText(HostWords::SummaryNotDone, fields) : "") + "\n";
}

// The last line; with --quiet a batch that went well says nothing, and a
// failed one still counts, on the error stream.
void WriteSummary(const CommandLine& line, const Tally& tally) {
    if (!line.quiet) {
        WriteText(Stream::Out, BatchSummary(tally, line.outDir));
    } else if (tally.failed > 0 || tally.notDone > 0) {
        WriteText(Stream::Err, "kzhost: " + BatchSummary(tally, line.outDir));
    }
}

HostError OutOfMemory(const Job& job) { return HostError(HostFault::OutOfMemory, {{"file", Utf8(job.input)}}); }

// One picture of a batch at its turn: kept, filtered or failed and told.
Outcome BatchTurn(const RunContext& context, const Job& job, bool kept, const TakeInput& takeInput) {
    if (kept) {
        context.runs.bar().Clear();
        if (!context.line.quiet) WriteText(Stream::Out, SkippedLine(job));
        return Outcome::Skipped;
    }
    try {
        const ScopeExit clearBar([&] { context.runs.bar().Clear(); });  // before any message
        FilterOne(context, job, takeInput);
        return Outcome::Filtered;
    } catch (const HostError& error) {
        WriteText(Stream::Err, "kzhost: " + std::string(error.what()) + "\n");
    } catch (const std::bad_alloc&) {
        WriteText(Stream::Err, "kzhost: " + std::string(OutOfMemory(job).what()) + "\n");
    }
    return Outcome::Failed;
}

// The batch in this process: the plug-in's faults end it.
int RunHere(PluginRuns& runs, const CommandLine& line, const std::vector<Job>& jobs) {
    WrittenFiles written;
    // The next pictures are read and decoded on other processors while the
    // plug-in filters this one.
    const std::size_t ahead = PicturesAheadFor(UsableProcessors());
    const RunContext context = {runs, line, written, ahead, UsableProcessors()};
    // A picture whose result was there when it came to be opened ahead was
    // not opened: it is opened in its turn should the result be gone by then.
    std::vector<bool> unopenedAhead(jobs.size(), false);
    ReadAhead<InputPicture> pictures(
        jobs.size(),
        [&](std::size_t index) {
            unopenedAhead[index] = ResultAlreadyThere(jobs[index]);
            return std::make_unique<InputPicture>(RequestFor(line, jobs[index], unopenedAhead[index]));
        },
        ahead);
    Tally tally;
    tally.count = static_cast<int>(jobs.size());
    for (int i = 0; i < tally.count; ++i) {
        const std::size_t index = static_cast<std::size_t>(i);
        const Job& job = jobs[index];
        runs.bar().StartPicture(i + 1, tally.count, Utf8(NameOf(job.input)));
        // Should the plug-in fail the process here, this picture failed and
        // the rest are not done.
        Tally stopped = tally;
        stopped.failed += 1;
        stopped.notDone = tally.count - i - 1;
        SetPluginErrand(HostWordsText(HostWords::ErrandFiltering, {{"file", Utf8(job.input)}}), BatchSummary(stopped, line.outDir));
        const TakeInput takeInput = [&] {
            return unopenedAhead[index] ? std::make_unique<InputPicture>(RequestFor(line, job, false))
                                        : pictures.Take(index);
        };
        switch (BatchTurn(context, job, ResultAlreadyThere(job), takeInput)) {
        case Outcome::Filtered: ++tally.filtered; break;
        case Outcome::Failed: ++tally.failed; break;
        case Outcome::Skipped: ++tally.skipped; break;
        }
    }
    runs.bar().Clear();
    WriteSummary(line, tally);
    return tally.failed == 0 ? 0 : kExitFailure;
}

}  // namespace

void RunOne(const CommandLine& line, const Job& job) {
    std::optional<PrivateFolder> ownSettings;  // removed after the runs
    PluginRuns runs(line.pluginPath,
                    [&](const std::wstring& folder) { return RunSettingsFolder(line, folder, ownSettings); });
    WrittenFiles written;
    const RunContext context = {runs, line, written, 0, UsableProcessors()};
    runs.bar().StartPicture(1, 1, Utf8(NameOf(job.input)));
    SetPluginErrand(HostWordsText(HostWords::ErrandFiltering, {{"file", Utf8(job.input)}}), "");
    try {
        const ScopeExit clearBar([&] { runs.bar().Clear(); });  // before any message
        // One picture: every processor waits for its decode. In a batch
        // they decode the next pictures and code the results.
        FilterOne(context, job, [&] {
            const int touchThreads = std::min(UsableProcessors(), kMostTouchThreads);
            return std::make_unique<InputPicture>(RequestFor(line, job, false, touchThreads));
        });
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(job);
    }
}

int RunBatch(const CommandLine& line, const std::function<std::vector<Job>()>& makeJobs) {
    // The plug-in is loaded here too, in a batch on workers, so that a
    // plug-in or settings folder that cannot be used is told as it is alone.
    SettingsFolder settings;
    std::optional<PrivateFolder> ownSettings;  // removed after the runs, the workers' too
    PluginRuns runs(line.pluginPath, [&](const std::wstring& folder) {
        settings = RunSettingsFolder(line, folder, ownSettings);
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
    Tally tally;
    tally.count = static_cast<int>(jobs.size());
    tally.filtered = counts.filtered;
    tally.failed = counts.failed;
    tally.skipped = counts.skipped;
    tally.notDone = counts.notDone;
    WriteSummary(line, tally);
    return counts.failed == 0 && counts.notDone == 0 ? 0 : kExitFailure;
}

}  // namespace kzhost
