#include "host/run_pictures.h"

#include <chrono>
#include <memory>
#include <optional>

#include "host/names/existing_results.h"
#include "host/names/settings_location.h"
#include "host/session/plugin_guard.h"
#include "host/session/plugin_runs.h"
#include "host/system/console_text.h"
#include "host/system/files.h"
#include "host/system/host_error.h"
#include "host/system/host_words.h"
#include "host/system/pending_output.h"
#include "host/system/processors.h"
#include "host/system/scope_exit.h"
#include "host/system/text.h"
#include "host/system/written_files.h"

namespace kzhost {
namespace {

struct Context {
    PluginRuns& runs;
    const CommandLine& line;
    WrittenFiles& written;
    std::size_t decodingAhead;  // in a batch: pictures that decode beside the one filtered
};

// The pending output as the run's result file: written by the result
// stream's writer alone, committed here after the run.
class PendingResult final : public ResultFile {
public:
    explicit PendingResult(PendingOutput& output) : output_(output) {}
    void Write(const std::uint8_t* data, std::size_t size) override { output_.Write(data, size); }
    void WriteAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size) override {
        output_.WriteAt(offset, data, size);
    }
    bool ReadAt(std::uint64_t offset, std::uint8_t* data, std::size_t size) override {
        return output_.ReadAt(offset, data, size);
    }
    void Restart() override { output_.Restart(); }

private:
    PendingOutput& output_;
};

SettingsFolder RunSettings(const CommandLine& line, const std::wstring& pluginFolder) {
    return CheckedSettingsDir(line, pluginFolder, SettingsUse::Run);
}

// What opens the job's picture; nothing for a job that fails before it or
// keeps the result that is there (`kept`).
InputRequest RequestFor(const CommandLine& line, const Job& job, bool kept = false) {
    InputRequest request;
    request.name = Utf8(job.input);
    if (!job.fault && !kept) {
        request.open = [input = job.input]() -> std::unique_ptr<SourceFile> { return std::make_unique<InputFile>(input); };
    }
    request.maxPixels = line.maxPixels;
    request.format = job.format;
    request.outName = Utf8(job.output);
    return request;
}

RunPlan PlanFor(const Context& context, const Job& job) {
    RunPlan plan;
    plan.inName = Utf8(job.input);
    plan.outName = Utf8(job.output);
    plan.format = job.format;
    plan.inPlace = context.line.inPlace;
    plan.jpegQuality = context.line.jpegQuality;
    plan.threads = context.line.threads;
    plan.processors = UsableProcessors();
    plan.decodingAhead = context.decodingAhead;
    return plan;
}

// The output checked before the input is read: a file made beside it, not
// IN itself, nor a result this batch wrote earlier.
PendingOutput CheckedOutput(const Context& context, const Job& job) {
    PendingOutput pending(job.output, job.keepExisting ? Existing::Keep : Existing::Replace);
    const std::string outName = Utf8(job.output);
    if (SameFile(job.input, job.output)) throw HostError(HostFault::OutIsIn, {{"file", outName}});
    if (const auto earlier = context.written.Find(job.output)) {
        throw HostError(HostFault::ResultWrittenEarlier, {{"file", outName}, {"earlier", Utf8(*earlier)}});
    }
    return pending;
}

void Report(const Context& context, const PictureRun& run, const RunReport& report, const std::string& outName) {
    context.runs.bar().Clear();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(report.filterTime).count();
    WriteText(Stream::Out, HostWordsText(HostWords::Filtered, {{"width", report.width},
                                                               {"height", report.height},
                                                               {"ms", std::to_string(milliseconds)},
                                                               {"file", outName}}) +
                               "\n");
    if (context.line.timings) WriteText(Stream::Out, "  " + run.timings() + "\n");
}

// One picture: its plan, its run from the checks of its output to the
// committed result, its report. Throws a HostError naming the file that
// failed.
void FilterOne(const Context& context, const Job& job, const TakeInput& takeInput) {
    if (job.fault) throw *job.fault;
    const RunPlan plan = PlanFor(context, job);
    BarEvents events(context.runs.bar(), plan.inName);
    PictureRun run(plan, events);
    PendingOutput pending = CheckedOutput(context, job);
    PendingResult result(pending);
    RunReport report;
    try {
        report = run.Run(takeInput, result, context.runs.Filter());
    } catch (const RunError& error) {
        throw HostError(HostFault::PictureRunFailed, {{"run", error.what()}});
    }
    pending.Commit();
    context.written.Add(job.output);
    run.Lap("commit");
    Report(context, run, report, plan.outName);
}

// What became of one picture of a batch.
enum class Outcome { Filtered, Failed, Skipped };

struct Tally {
    int count = 0;
    int failed = 0;
    int skipped = 0;  // --skip-existing: results there already
    int notDone = 0;  // when the batch stopped
};

// "3 of 5 pictures filtered into out, 1 failed" (dropped pictures have no
// folder), how many kept their results, and how many were not done when
// the batch stopped.
std::string BatchSummary(const Tally& tally, const std::optional<std::wstring>& folder) {
    const int filtered = tally.count - tally.failed - tally.skipped - tally.notDone;
    const FaultFields fields = {{"filtered", filtered},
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

HostError OutOfMemory(const Job& job) { return HostError(HostFault::OutOfMemory, {{"file", Utf8(job.input)}}); }

// One picture of a batch at its turn: kept, filtered or failed and told.
Outcome BatchTurn(const Context& context, const Job& job, bool kept, const TakeInput& takeInput) {
    if (kept) {
        context.runs.bar().Clear();
        WriteText(Stream::Out, HostWordsText(HostWords::SkippedExisting,
                                             {{"file", Utf8(job.input)}, {"result", Utf8(job.output)}}) +
                                   "\n");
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

}  // namespace

void RunOne(const CommandLine& line, const Job& job) {
    PluginRuns runs(line.pluginPath, [&](const std::wstring& folder) { return RunSettings(line, folder); });
    WrittenFiles written;
    const Context context = {runs, line, written, 0};
    runs.bar().StartPicture(1, 1, Utf8(NameOf(job.input)));
    SetPluginErrand(HostWordsText(HostWords::ErrandFiltering, {{"file", Utf8(job.input)}}), "");
    try {
        const ScopeExit clearBar([&] { runs.bar().Clear(); });  // before any message
        FilterOne(context, job, [&] { return std::make_unique<InputPicture>(RequestFor(line, job)); });
    } catch (const std::bad_alloc&) {
        throw OutOfMemory(job);
    }
}

int RunBatch(const CommandLine& line, const std::function<std::vector<Job>()>& makeJobs) {
    PluginRuns runs(line.pluginPath, [&](const std::wstring& folder) { return RunSettings(line, folder); });
    WrittenFiles written;
    const std::vector<Job> jobs = makeJobs();
    // The folders made for the batch go again at its end if it wrote nothing there.
    const std::vector<std::wstring> made = line.outDir ? CreateFolders(*line.outDir) : std::vector<std::wstring>();
    const ScopeExit removeMade([&] { RemoveEmptyFolders(made); });
    // The next pictures are read and decoded on other processors while the
    // plug-in filters this one.
    const std::size_t ahead = PicturesAheadFor(UsableProcessors());
    const Context context = {runs, line, written, ahead};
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
            return unopenedAhead[index] ? std::make_unique<InputPicture>(RequestFor(line, job)) : pictures.Take(index);
        };
        switch (BatchTurn(context, job, ResultAlreadyThere(job), takeInput)) {
        case Outcome::Filtered: break;
        case Outcome::Failed: ++tally.failed; break;
        case Outcome::Skipped: ++tally.skipped; break;
        }
    }
    runs.bar().Clear();
    WriteText(Stream::Out, BatchSummary(tally, line.outDir));
    return tally.failed == 0 ? 0 : kExitFailure;
}

}  // namespace kzhost
