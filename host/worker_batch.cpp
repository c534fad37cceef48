#include "host/worker_batch.h"

#include "host/batch/process_pool.h"
#include "host/batch/worker_count.h"
#include "host/names/existing_results.h"
#include "host/system/console_text.h"
#include "host/system/host_error.h"
#include "host/system/files.h"
#include "host/system/processors.h"
#include "host/system/text.h"
#include "host/system/written_files.h"

namespace kzhost {
namespace {

// A name no other name of a file can be, as far as its spelling tells:
// ASCII (its case folds one way), without the '~' of a short name.
bool PlainName(const std::wstring& name) {
    for (const wchar_t c : name) {
        if (c > 0x7E || c < 0x20 || c == L'~') return false;
    }
    return true;
}

std::wstring AsciiLower(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return text;
}

OutputLine ErrorLine(const HostError& error) { return {LineStream::Err, "kzhost: " + std::string(error.what()) + "\n"}; }

class KzhostSide final : public BatchSide {
public:
    KzhostSide(const std::vector<Job>& jobs, bool quiet, ProgressBar& bar) : jobs_(jobs), quiet_(quiet), bar_(bar) {}

    // Asked as the picture is handed out, its turn to be read: a job that
    // failed before it, or a result that --skip-existing keeps.
    std::optional<PictureOutcome> SettledHere(std::size_t index) override {
        const Job& job = jobs_[index];
        PictureOutcome outcome;
        if (job.fault) {
            outcome.lines = {ErrorLine(*job.fault)};
            outcome.result = PictureResult::Failed;
            return outcome;
        }
        if (!ResultAlreadyThere(job)) return std::nullopt;
        if (!quiet_) outcome.lines = {{LineStream::Out, SkippedLine(job)}};
        outcome.result = PictureResult::Skipped;
        return outcome;
    }
    WorkerJob JobFor(std::size_t index) override {
        const Job& job = jobs_[index];
        WorkerJob sent;
        sent.index = static_cast<std::uint32_t>(index);
        sent.input = job.input;
        sent.output = job.output;
        sent.format = static_cast<std::uint8_t>(job.format);
        sent.keepExisting = job.keepExisting;
        return sent;
    }
    std::optional<OutputLine> WrittenEarlier(std::size_t index) override {
        const Job& job = jobs_[index];
        const auto earlier = written_.Find(job.output);
        if (!earlier) return std::nullopt;
        return ErrorLine(
            HostError(HostFault::ResultWrittenEarlier, {{"file", Utf8(job.output)}, {"earlier", Utf8(*earlier)}}));
    }
    // Before its turn only when its result and those still to commit before
    // it are plain names in one folder spelt alike: then no commit of
    // theirs can give its file a second name (an 8.3 short name, a folder
    // reached another way), and the check by identity finds what one
    // process's would.
    bool MayCommitEarly(std::size_t index, const std::vector<std::size_t>& earlier) override {
        const std::wstring& output = jobs_[index].output;
        const std::wstring name = AsciiLower(NameOf(output));
        const std::wstring folder = AsciiLower(FolderOf(output));
        if (!PlainName(name)) return false;
        for (const std::size_t before : earlier) {
            const std::wstring& other = jobs_[before].output;
            const std::wstring otherName = AsciiLower(NameOf(other));
            if (!PlainName(otherName) || otherName == name || AsciiLower(FolderOf(other)) != folder) return false;
        }
        return !written_.Find(output);
    }
    void Committed(std::size_t index) override { written_.Add(jobs_[index].output); }
    OutputLine WorkerEnded(std::size_t index, std::uint32_t exitStatus) override {
        return ErrorLine(HostError(HostFault::WorkerEnded,
                                   {{"file", Utf8(jobs_[index].input)}, {"status", static_cast<long long>(exitStatus)}}));
    }
    OutputLine Stopped() override { return ErrorLine(HostError(HostFault::FaultsInARow, {{"count", kFaultsInARow}})); }
    void Turn(std::size_t index) override {
        if (index == turn_) return;
        turn_ = index;
        bar_.StartPicture(static_cast<int>(index) + 1, static_cast<int>(jobs_.size()), Utf8(NameOf(jobs_[index].input)));
    }
    void Write(const OutputLine& line) override {
        bar_.Clear();
        WriteText(line.stream == LineStream::Out ? Stream::Out : Stream::Err, line.text);
    }

private:
    const std::vector<Job>& jobs_;
    bool quiet_;  // --quiet: no line for a kept result
    ProgressBar& bar_;
    WrittenFiles written_;
    std::size_t turn_ = static_cast<std::size_t>(-1);
};

}  // namespace

BatchCounts RunOnWorkerProcesses(const CommandLine& line, const std::vector<Job>& jobs,
                                 const SettingsFolder& settings, int workers, ProgressBar& bar) {
    WorkerSetup setup;
    setup.pluginPath = line.pluginPath;
    setup.settingsWide = settings.wide;
    setup.settingsAnsi = settings.ansi;
    setup.inPlace = line.inPlace;
    setup.timings = line.timings;
    setup.quiet = line.quiet;
    setup.timesSignShown = CanShow(Stream::Out, L"\u00D7");
    setup.jpegQuality = line.jpegQuality;
    setup.threads = line.threads.value_or(0);
    setup.maxPixels = line.maxPixels;
    setup.processors = ProcessorsPerWorker(UsableProcessors(), workers);
    KzhostSide side(jobs, line.quiet, bar);
    ProcessPool pool(setup);
    const BatchCounts counts = RunOnWorkers(jobs.size(), workers, pool, side);
    bar.Clear();
    return counts;
}

}  // namespace kzhost
