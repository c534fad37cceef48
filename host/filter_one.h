#pragma once
// One picture of a run from the checks of its output to its committed
// result and its report, in two steps, so that a worker can hold a result
// until kzhost's verdict: Run, then Commit.
#include <memory>
#include <optional>

#include "host/names/batch_jobs.h"
#include "host/names/command_line.h"
#include "host/pipeline/picture_run.h"
#include "host/session/plugin_runs.h"
#include "host/system/pending_output.h"
#include "host/system/private_folder.h"
#include "host/system/written_files.h"

namespace kzhost {

struct RunContext {
    PluginRuns& runs;
    const CommandLine& line;
    WrittenFiles& written;
    std::size_t decodingAhead;  // in a batch: pictures that decode beside the one filtered
    int processors;             // those the picture's encoders share
    // In a worker: whether kzhost's own output shows ×; unset, the output
    // of this process is asked.
    std::optional<bool> timesSignShown = std::nullopt;
};

// What opens the job's picture; nothing for a job that fails before it or
// keeps the result that is there (`kept`). `touchThreads`: the threads that
// take its fresh memory (first_touch.h).
InputRequest RequestFor(const CommandLine& line, const Job& job, bool kept, int touchThreads = 1);

class OnePicture {
public:
    OnePicture(const RunContext& context, const Job& job);
    ~OnePicture();
    OnePicture(const OnePicture&) = delete;
    OnePicture& operator=(const OnePicture&) = delete;

    // Checks the output (a file made beside it, not IN itself, nor a result
    // this batch wrote earlier), then runs the picture into it. Throws a
    // HostError naming the file that failed.
    void Run(const TakeInput& takeInput);
    // Whether the output passed its checks, whatever the run did after.
    bool outputChecked() const { return pending_.has_value(); }
    // The result written through to the disk before its commit. Throws a
    // HostError.
    void Flush() { pending_->Flush(); }
    // Commits the result and writes its line. Throws a HostError.
    void Commit();

private:
    class Result;
    const RunContext& context_;
    const Job& job_;
    RunPlan plan_;
    BarEvents events_;
    PictureRun run_;
    std::optional<PrivateFolder> aside_;  // standard output's result, removed at the end
    std::optional<PendingOutput> pending_;
    std::unique_ptr<Result> result_;
    RunReport report_;
};

// OnePicture run and committed.
void FilterOne(const RunContext& context, const Job& job, const TakeInput& takeInput);

}  // namespace kzhost
