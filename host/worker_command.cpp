// kzhost as a worker process of a batch (host/batch): the plug-in loaded
// once, then one picture at a time as kzhost sends them, each one's lines
// sent back with its outcome rather than written, its result held until
// kzhost's verdict. A fault of the plug-in ends the worker through the
// guard, whose one line on the error pipe kzhost takes as the picture's.
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <utility>

#include "host/batch/worker_messages.h"
#include "host/commands.h"
#include "host/filter_one.h"
#include "host/session/plugin_guard.h"
#include "host/system/console_text.h"
#include "host/system/host_error.h"
#include "host/system/host_words.h"
#include "host/system/text.h"
#include "host/system/worker_process.h"

namespace kzhost {
namespace {

CommandLine LineOf(const WorkerSetup& setup) {
    CommandLine line;
    line.command = Command::Run;
    line.pluginPath = setup.pluginPath;
    line.inPlace = setup.inPlace;
    line.timings = setup.timings;
    line.quiet = setup.quiet;
    line.jpegQuality = setup.jpegQuality;
    if (setup.threads > 0) line.threads = setup.threads;
    line.maxPixels = setup.maxPixels;
    return line;
}

Job JobFrom(const WorkerJob& sent) {
    Job job;
    job.input = sent.input;
    job.output = sent.output;
    job.format = static_cast<OutputFormat>(sent.format);
    job.keepExisting = sent.keepExisting;
    return job;
}

void TellFailure(const std::string& message) { WriteText(Stream::Err, "kzhost: " + message + "\n"); }

}  // namespace

int WorkerCommand(const std::wstring& channelHandle) {
    WorkerChannel channel(channelHandle);
    const auto read = [&](std::uint8_t* data, std::size_t size) { return channel.Read(data, size); };
    const auto send = [&](const PictureOutcome& outcome) {
        if (!channel.Write(Frame(outcome))) throw HostError(HostFault::WorkerChannelBroken, {{"reason", "kzhost is gone"}});
    };
    const std::optional<Message> first = ReadFrame(read);
    if (!first) return 0;
    const WorkerSetup setup = SetupOf(*first);
    const CommandLine line = LineOf(setup);
    const SettingsFolder settings = {setup.settingsWide, setup.settingsAnsi};
    PluginRuns runs(line.pluginPath, [&](const std::wstring&) { return settings; });
    WrittenFiles written;  // the batch's results are kzhost's to check, in its verdicts
    const RunContext context = {runs, line, written, 0, setup.processors, setup.timesSignShown};
    // The picture's lines so far; a warning may come from any of the run's
    // threads.
    std::mutex linesHeld;
    std::vector<OutputLine> lines;
    CaptureText([&](Stream stream, const std::string& text) {
        const std::lock_guard<std::mutex> lock(linesHeld);
        lines.push_back({stream == Stream::Out ? LineStream::Out : LineStream::Err, text});
    });
    const auto takeLines = [&] {
        const std::lock_guard<std::mutex> lock(linesHeld);
        return std::exchange(lines, {});
    };
    while (const std::optional<Message> message = ReadFrame(read)) {
        const WorkerJob sent = JobOf(*message);
        const Job job = JobFrom(sent);
        takeLines();
        PictureOutcome outcome;
        outcome.index = sent.index;
        SetPluginErrand(HostWordsText(HostWords::ErrandFiltering, {{"file", Utf8(job.input)}}), "");
        std::unique_ptr<OnePicture> picture;
        try {
            picture = std::make_unique<OnePicture>(context, job);
            picture->Run([&] { return std::make_unique<InputPicture>(RequestFor(line, job, false)); });
            // The commits go one after another, in the pictures' order: the
            // flush, the slow part, goes beside the other workers' runs.
            picture->Flush();
            outcome.lines = takeLines();
            outcome.result = PictureResult::Filtered;
            outcome.outputChecked = true;
            outcome.awaitsVerdict = true;
            send(outcome);
            const std::optional<Message> verdict = ReadFrame(read);
            if (!verdict) return 0;
            if (VerdictOf(*verdict) == Verdict::Refuse) continue;
            outcome.awaitsVerdict = false;
            picture->Commit();
            outcome.lines = takeLines();
            send(outcome);
            continue;
        } catch (const HostError& error) {
            if (error.kind() == HostFault::WorkerChannelBroken) throw;
            TellFailure(error.what());
        } catch (const std::bad_alloc&) {
            TellFailure(HostError(HostFault::OutOfMemory, {{"file", Utf8(job.input)}}).what());
        }
        outcome.outputChecked = outcome.outputChecked || (picture && picture->outputChecked());
        outcome.lines = takeLines();
        outcome.result = PictureResult::Failed;
        outcome.awaitsVerdict = false;
        send(outcome);
    }
    return 0;
}

}  // namespace kzhost
