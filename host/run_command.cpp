// kzhost run: pictures through the plug-in's FilterProc, one IN into OUT or
// many into a folder.
#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>

#include "host/commands.h"
#include "host/drop_names.h"
#include "host/input_names.h"
#include "host/system/console_text.h"
#include "host/system/files.h"
#include "host/system/host_error.h"
#include "host/system/pending_output.h"
#include "host/system/processors.h"
#include "host/system/written_files.h"
#include "host/pictures/output_formats.h"
#include "host/pictures/result_metadata.h"
#include "host/pictures/result_stream.h"
#include "host/session/plugin_guard.h"
#include "host/session/plugin_loader.h"
#include "host/session/progress_bar.h"
#include "host/session/filter_thread.h"
#include "host/input_picture.h"
#include "host/session/decoding_picture.h"
#include "host/session/read_ahead.h"
#include "host/session/row_server.h"
#include "host/settings_location.h"
#include "host/system/text.h"

namespace kzhost {
namespace {

struct Job {
    std::wstring input;
    std::wstring output;
    OutputFormat format;
    std::string fault;          // why the argument names no picture: a failed picture of the batch
    bool keepExisting = false;  // a file that appears at `output` meanwhile is not replaced
};

// Whatever the plug-in did wrong with the rows, as the reason the result is
// not written.
void CheckRun(std::int32_t result, const RowServer& server, const Picture& target, bool inPlace) {
    if (result == 0) throw HostError("the plug-in's run failed (FilterProc returned 0); nothing written");
    if (server.refusedCalls() > 0) {
        throw HostError("the plug-in asked for rows outside the picture (" + std::to_string(server.refusedCalls()) +
                        " calls refused); nothing written");
    }
    if (server.refusedColumnCalls() > 0) {
        throw HostError("the plug-in asked for columns outside the row (" +
                        std::to_string(server.refusedColumnCalls()) + " calls refused); nothing written");
    }
    if (server.rowsWritten() != target.height) {
        throw HostError("the plug-in wrote " + std::to_string(server.rowsWritten()) + " of " +
                        std::to_string(target.height) + " rows; nothing written");
    }
    if (server.lateWrites() > 0) {
        throw HostError("the plug-in wrote row " + std::to_string(server.firstLateRow()) +
                        " again after it was complete and encoded (" + std::to_string(server.lateWrites()) +
                        " calls refused); nothing written");
    }
    if (const RowCoverage::Partial partial = server.partialRows(); partial.count > 0) {
        throw HostError("the plug-in wrote only part of row " + std::to_string(partial.first) + " (" +
                        std::to_string(partial.count) + (partial.count == 1 ? " row" : " rows") +
                        " not written in full); nothing written");
    }
    if (inPlace && server.readsAfterWrite() > 0) {
        throw HostError("the plug-in read rows after writing them, which spoils an in-place run; nothing written");
    }
}

struct Context {
    const Plugin& plugin;
    const SettingsFolder& settings;
    const CommandLine& line;
    ProgressBar& bar;
    FilterThread& filterThread;
    WrittenFiles& written;
};

// Milliseconds since the last call, for --timings.
class Stopwatch {
public:
    long long Lap() {
        const auto now = std::chrono::steady_clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last_).count();
        last_ = now;
        return ms;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// What stands in the read-ahead for a picture whose job failed before its
// input is read.
struct Unread final : AheadPicture {
    std::uint64_t PictureBytes() const override { return 0; }
    std::uint64_t HeldBytes() const override { return 0; }
    void StartDecode() override {}
    bool FileChanged() const override { return false; }
};

// The input of the picture whose turn it is: opened now, or opened and
// decoding ahead in a batch.
using TakeInput = std::function<std::unique_ptr<AheadPicture>()>;

// One picture, from the checks of its output to the committed result.
// Throws a HostError naming the file that failed.
void FilterOne(const Context& context, const Job& job, const TakeInput& takeInput) {
    Stopwatch stopwatch;
    std::string timings;
    auto lap = [&](const char* stage) {
        timings += std::string(timings.empty() ? "" : ", ") + stage + " " + std::to_string(stopwatch.Lap()) + " ms";
    };
    const std::string inName = Utf8(job.input);
    const std::string outName = Utf8(job.output);
    std::chrono::steady_clock::duration elapsed{};
    if (!job.fault.empty()) throw HostError(job.fault);
    // Every check of the output comes before the input is read.
    PendingOutput pending(job.output, job.keepExisting ? Existing::Keep : Existing::Replace);
    if (SameFile(job.input, job.output)) throw HostError("OUT " + outName + " is IN itself; IN is never overwritten");
    if (const auto earlier = context.written.Find(job.output)) {
        throw HostError("the result " + outName + " is the file written as " + Utf8(*earlier) +
                        " earlier in this batch; that result is kept, nothing written");
    }

    context.bar.StartStage(Stage::Reading);
    const std::unique_ptr<AheadPicture> input = takeInput();
    DecodingPicture& decoding = static_cast<InputPicture&>(*input).Decoding();  // what takeInput gives
    lap("read");  // the header; the rest of the file is read as it is decoded
    // The picture's memory is taken as its decode starts; a decode that
    // fails before it tells why here.
    const std::optional<DecodingShape> started = decoding.WaitForStart();
    PictureFile picture;
    // On one processor the decode and the plug-in would only take turns,
    // at a cost: the decode goes first, whole, as it tells its faults.
    const int processors = UsableProcessors();
    const bool decoded = !started || processors == 1;
    if (decoded) picture = decoding.Finish();
    const DecodingShape& source = *started;

    context.bar.StartStage(Stage::Filtering);
    // Unset: the processors, fewer for a large picture to bound the memory in flight.
    const int threads = context.line.threads ? *context.line.threads
                                             : EncoderThreadsFor(source.width, source.height, processors);
    const FilterImage image = {source.width, source.height};
    auto progress = [&](double fraction) { context.bar.StageProgress(fraction); };
    try {
        // Encoded and written strip by strip while the plug-in makes the
        // rows, as the rows it reads are decoded: greyscale while every row
        // is grey, the file started again in colour at the first pixel that
        // is not (result_stream.h).
        ResultShape shape;
        shape.format = job.format;
        shape.width = source.width;
        shape.height = source.height;
        // A format without alpha (JPEG): the result goes without it (said
        // with the input's warnings).
        shape.alpha = OutputFormatOf(job.format).keepsAlpha ? source.alpha : nullptr;
        shape.jpegQuality = context.line.jpegQuality;
        shape.metadata = source.metadata.get();
        ResultSink sink;
        sink.write = [&](const std::uint8_t* data, std::size_t size) { pending.Write(data, size); };
        sink.writeAt = [&](std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
            pending.WriteAt(offset, data, size);
        };
        sink.restart = [&] { pending.Restart(); };
        sink.read = [&](std::uint64_t offset, std::uint8_t* data, std::size_t size) {
            return pending.ReadAt(offset, data, size);
        };
        ResultStreamOptions options;
        options.threads = threads;
        ResultStream stream(shape, sink, context.line.inPlace ? source.pixels : nullptr, options);
        RowServer server(SourceRows{source.width, source.height, source.pixels, &decoding}, stream);
        std::int32_t result = 0;
        const auto start = std::chrono::steady_clock::now();
        {
            RowServer::ActiveRun active(server);
            FilterImage described = image;
            result = context.plugin.Run(context.filterThread, &described, server.writerCell(), server.readerCell(),
                                        context.settings.ansi.c_str());
        }
        elapsed = std::chrono::steady_clock::now() - start;
        // A decode that failed midway: the rows the plug-in read after the
        // fault were zeros, and the result is not written.
        if (!decoded) picture = decoding.Finish();
        lap("filter");
        timings += " (decode " +
                   std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(decoding.decodeTime()).count()) +
                   " ms)";
        if (source.alpha != nullptr && shape.alpha == nullptr) {
            picture.warnings.push_back(std::string("its alpha (transparency) is dropped: ") +
                                       OutputFormatOf(job.format).name + " has none");
        }
        // What the result's format cannot hold of the metadata, which its
        // coder leaves out.
        if (source.metadata != nullptr) {
            for (std::string& line :
                 MetadataLeftOut(*source.metadata, job.format, source.width, source.height, shape.alpha != nullptr)) {
                picture.warnings.push_back(std::move(line));
            }
        }
        for (const std::string& warning : picture.warnings) {
            context.bar.Clear();
            WriteText(Stream::Err, "kzhost: " + inName + ": warning: " + warning + "\n");
        }
        try {
            CheckRun(result, server, picture.colour, context.line.inPlace);
        } catch (const HostError& error) {
            throw HostError(inName + ": " + error.what());
        }
        context.bar.StartStage(Stage::Writing);
        if (!context.line.inPlace) picture.colour.pixels.reset();  // only the strips are read now
        stream.Finish(progress);
    } catch (const PictureError& error) {
        throw HostError("cannot write " + outName + ": " + error.what());
    } catch (const std::system_error& error) {
        // The encoder's threads could not be started.
        throw HostError("cannot write " + outName + ": " + error.what());
    }
    lap("encode and write");
    pending.Commit();
    context.written.Add(job.output);
    lap("commit");

    context.bar.Clear();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    WriteText(Stream::Out, "filtered " + std::to_string(image.width) + "\u00D7" +
                               std::to_string(image.height) + " in " + std::to_string(milliseconds) +
                               " ms into " + outName + "\n");
    if (context.line.timings) WriteText(Stream::Out, "  " + timings + "\n");
}

// The batch's jobs, refused whole when its --out-dir cannot be a folder,
// two pictures would write one file or a result would land on one of the
// pictures. A result whose name cannot be made fails its picture alone.
std::vector<Job> BatchJobs(const ExpandedInputs& expanded) {
    const CommandLine& line = expanded.line;
    std::vector<Job> jobs;
    if (line.dropped) {
        std::vector<std::string> faults = expanded.faults;
        const std::vector<std::wstring> outputs = NewNamesBeside(line.inputs, faults);
        for (std::size_t i = 0; i < line.inputs.size(); ++i) {
            jobs.push_back({line.inputs[i], outputs[i], OutputFormat::Png, faults[i], true});
        }
    } else {
        CheckFolderName(*line.outDir, "the output folder");
        std::wstring folder = *line.outDir;
        if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
        const std::wstring extension = Widen(OutputFormatOf(line.outDirFormat).extensions[0]);
        for (std::size_t i = 0; i < line.inputs.size(); ++i) {
            const std::wstring& input = line.inputs[i];
            jobs.push_back({input, folder + StemOf(input) + extension, line.outDirFormat, expanded.faults[i]});
            Job& job = jobs.back();
            try {
                if (job.fault.empty()) CheckOutputName(job.output);
            } catch (const HostError& error) {
                job.fault = error.what();
            }
        }
    }
    // An argument that names no picture has no result to check.
    std::vector<Job> checked;
    std::copy_if(jobs.begin(), jobs.end(), std::back_inserter(checked), [](const Job& job) { return job.fault.empty(); });

    std::vector<std::wstring> outputs;
    for (const Job& job : checked) outputs.push_back(FullPath(job.output));
    for (std::size_t i = 0; i < checked.size(); ++i) {
        for (std::size_t j = i + 1; j < checked.size(); ++j) {
            if (SameName(outputs[i], outputs[j])) {
                throw HostError(Utf8(checked[i].input) + " and " + Utf8(checked[j].input) +
                                " would both be written to " + Utf8(checked[i].output) + "; nothing written");
            }
        }
    }
    std::vector<FileIdentity> inputs;
    for (const Job& job : checked) {
        if (auto identity = IdentityOf(job.input)) inputs.push_back(*identity);
    }
    for (const Job& job : checked) {
        const auto identity = IdentityOf(job.output);
        if (identity && std::find(inputs.begin(), inputs.end(), *identity) != inputs.end()) {
            throw HostError("the result " + Utf8(job.output) + " would replace one of the pictures to filter; nothing written");
        }
    }
    return jobs;
}

// "3 of 5 pictures filtered into out, 1 failed" (dropped pictures have no
// folder), and how many were not done when the batch stopped.
std::string BatchSummary(int filtered, int count, int failed, int notDone, const std::optional<std::wstring>& folder) {
    return std::to_string(filtered) + " of " + std::to_string(count) + (count == 1 ? " picture" : " pictures") +
           " filtered" + (folder ? " into " + Utf8(*folder) : "") + ", " + std::to_string(failed) + " failed" +
           (notDone > 0 ? ", " + std::to_string(notDone) + " not done" : "") + "\n";
}

}  // namespace

int RunCommand(const CommandLine& typed) {
    const ExpandedInputs expanded = WithInputsExpanded(typed);
    const CommandLine& line = expanded.line;
    const Plugin plugin = Plugin::Load(line.pluginPath);
    plugin.RequireExport(kFilterProcName);
    const SettingsFolder settings = CheckedSettingsDir(line, plugin.folder(), SettingsUse::Run);

    ProgressBar bar([](const std::string& text) { WriteText(Stream::Err, text); }, IsConsole(Stream::Err),
                    [] { return ConsoleColumns(Stream::Err); });
    FilterThread filterThread(bar);
    WrittenFiles written;
    const Context context = {plugin, settings, line, bar, filterThread, written};

    if (!line.outDir && !line.dropped) {
        bar.StartPicture(1, 1, Utf8(NameOf(line.inputs[0])));
        SetPluginErrand("filtering " + Utf8(line.inputs[0]), "");
        try {
            const Job job = {line.inputs[0], line.outputPath, *OutputFormatForPath(line.outputPath), {}};
            FilterOne(context, job, [&]() -> std::unique_ptr<AheadPicture> {
                return std::make_unique<InputPicture>(job.input, line.maxPixels, job.format, job.output);
            });
        } catch (const std::bad_alloc&) {
            bar.Clear();
            throw HostError(Utf8(line.inputs[0]) + ": out of memory; nothing written");
        } catch (...) {
            bar.Clear();
            throw;
        }
        return 0;
    }

    const std::vector<Job> jobs = BatchJobs(expanded);
    // The folders made for the batch go again at its end if it wrote nothing there.
    struct MadeFolders {
        std::vector<std::wstring> folders;
        ~MadeFolders() { RemoveEmptyFolders(folders); }
    } const made{line.outDir ? CreateFolders(*line.outDir) : std::vector<std::wstring>()};
    int failed = 0;
    const int count = static_cast<int>(jobs.size());
    // The next pictures are read and decoded on the other processors while
    // the plug-in filters this one.
    ReadAhead ahead(
        jobs.size(),
        [&](std::size_t index) -> std::unique_ptr<AheadPicture> {
            // A picture that fails before it is read is never taken.
            if (!jobs[index].fault.empty()) return std::make_unique<Unread>();
            return std::make_unique<InputPicture>(jobs[index].input, line.maxPixels, jobs[index].format,
                                                  jobs[index].output);
        },
        PicturesAheadFor(UsableProcessors()));
    for (int i = 0; i < count; ++i) {
        bar.StartPicture(i + 1, count, Utf8(NameOf(jobs[static_cast<std::size_t>(i)].input)));
        // Should the plug-in fail the process here, this picture failed and
        // the rest are not done.
        SetPluginErrand("filtering " + Utf8(jobs[static_cast<std::size_t>(i)].input),
                        BatchSummary(i - failed, count, failed + 1, count - i - 1, line.outDir));
        try {
            FilterOne(context, jobs[static_cast<std::size_t>(i)], [&] { return ahead.Take(static_cast<std::size_t>(i)); });
        } catch (const HostError& error) {
            bar.Clear();
            WriteText(Stream::Err, "kzhost: " + std::string(error.what()) + "\n");
            ++failed;
        } catch (const std::bad_alloc&) {
            bar.Clear();
            WriteText(Stream::Err, "kzhost: " + Utf8(jobs[static_cast<std::size_t>(i)].input) +
                                       ": out of memory; nothing written\n");
            ++failed;
        }
    }
    bar.Clear();
    WriteText(Stream::Out, BatchSummary(count - failed, count, failed, 0, line.outDir));
    return failed == 0 ? 0 : kExitFailure;
}

}  // namespace kzhost
