// One picture's run, its stages in order and its threads:
//
//   reading    the input's turn: its file opened and its header read (in a
//              batch, earlier, on ReadAhead's side), its decode started on
//              a thread of its own (DecodingPicture), which takes the
//              picture's memory with its first rows;
//   filtering  the plug-in's run on the caller's filter call (on Windows
//              the plug-in's own thread), its row calls served by the
//              RowServer: a read waits for its row's decode, a complete
//              result row goes to the ResultStream, whose encoder threads
//              code and write it strip by strip to the result file as the
//              plug-in goes on;
//   writing    the decode's end (a fault met midway fails the run), the
//              warnings, the checks of what the plug-in did, and the last
//              strips coded and written.
#include "host/pipeline/picture_run.h"

#include <system_error>
#include <utility>

#include "host/pictures/output_formats.h"
#include "host/pictures/result_metadata.h"
#include "host/pictures/result_stream.h"
#include "host/pipeline/row_server.h"
#include "host/pipeline/run_error.h"
#include "host/pictures/warning_words.h"

namespace kzhost {
namespace {

// Whatever the plug-in did wrong with the rows, as the reason the result of
// `inName` is not written.
void CheckRun(std::int32_t result, const RowServer& server, const Picture& target, bool inPlace,
              const std::string& inName) {
    if (result == 0) throw RunError(RunFault::PluginRunFailed, {{"file", inName}});
    if (server.refusedCalls() > 0) {
        throw RunError(RunFault::RowsOutside, {{"file", inName}, {"calls", server.refusedCalls()}});
    }
    if (server.refusedColumnCalls() > 0) {
        throw RunError(RunFault::ColumnsOutside, {{"file", inName}, {"calls", server.refusedColumnCalls()}});
    }
    if (server.rowsWritten() != target.height) {
        throw RunError(RunFault::RowsMissing,
                       {{"file", inName}, {"written", server.rowsWritten()}, {"height", target.height}});
    }
    if (server.lateWrites() > 0) {
        throw RunError(RunFault::RowWrittenLate,
                       {{"file", inName}, {"row", server.firstLateRow()}, {"calls", server.lateWrites()}});
    }
    if (const RowCoverage::Partial partial = server.partialRows(); partial.count > 0) {
        throw RunError(partial.count == 1 ? RunFault::RowWrittenInPart : RunFault::RowsWrittenInPart,
                       {{"file", inName}, {"row", partial.first}, {"count", partial.count}});
    }
    if (inPlace && server.readsAfterWrite() > 0) throw RunError(RunFault::ReadAfterWrite, {{"file", inName}});
}


// The result file as the result stream writes it.
ResultSink SinkOf(ResultFile& file) {
    ResultSink sink;
    sink.write = [&file](const std::uint8_t* data, std::size_t size) { file.Write(data, size); };
    sink.writeAt = [&file](std::uint64_t offset, const std::uint8_t* data, std::size_t size) {
        file.WriteAt(offset, data, size);
    };
    sink.restart = [&file] { file.Restart(); };
    sink.read = [&file](std::uint64_t offset, std::uint8_t* data, std::size_t size) {
        return file.ReadAt(offset, data, size);
    };
    return sink;
}

long long Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

}  // namespace

PictureRun::PictureRun(RunPlan plan, RunEvents& events) : plan_(std::move(plan)), events_(events) {}

void PictureRun::Lap(const std::string& stage) {
    const auto now = std::chrono::steady_clock::now();
    timings_ += (timings_.empty() ? "" : ", ") + stage + " " + std::to_string(Milliseconds(now - lap_)) + " ms";
    lap_ = now;
}

RunReport PictureRun::Run(const TakeInput& takeInput, ResultFile& result, const FilterCall& filter) {
    events_.StageStarts(RunStage::Reading);
    const std::unique_ptr<InputPicture> input = takeInput();
    DecodingPicture& decoding = input->Decoding();
    Lap("read");  // the header; the rest of the file is read as it is decoded
    // The picture's memory is taken as its decode starts; a decode that
    // fails before it tells why here.
    const std::optional<DecodingShape> started = decoding.WaitForStart();
    PictureFile picture;
    // On one processor the decode and the plug-in would only take turns,
    // at a cost: the decode goes first, whole, as it tells its faults.
    const bool decoded = !started || plan_.processors == 1;
    if (decoded) picture = decoding.Finish();
    const DecodingShape& source = *started;

    events_.StageStarts(RunStage::Filtering);
    RunReport report;
    report.width = source.width;
    report.height = source.height;
    try {
        // Encoded and written strip by strip while the plug-in makes the
        // rows, as the rows it reads are decoded: greyscale while every row
        // is grey, the file started again in colour at the first pixel that
        // is not (result_stream.h).
        ResultShape shape;
        shape.format = plan_.format;
        shape.width = source.width;
        shape.height = source.height;
        // A format without alpha (JPEG): the result goes without it (said
        // with the input's warnings).
        shape.alpha = OutputFormatOf(plan_.format).keepsAlpha ? source.alpha : nullptr;
        shape.jpegQuality = plan_.jpegQuality;
        shape.metadata = source.metadata.get();
        ResultStreamOptions options;
        // Fewer for a large picture, to bound the memory in flight.
        options.threads = plan_.threads ? *plan_.threads
                                        : EncoderThreadsFor(source.width, source.height,
                                                            EncoderProcessorsBeside(plan_.processors, plan_.decodingAhead));
        ResultStream stream(shape, SinkOf(result), plan_.inPlace ? source.pixels : nullptr, options);
        RowServer server(SourceRows{source.width, source.height, source.pixels, &decoding}, stream);
        std::int32_t filtered = 0;
        const auto start = std::chrono::steady_clock::now();
        {
            RowServer::ActiveRun active(server);
            FilterImage described = {source.width, source.height};
            filtered = filter(&described, server.writerCell(), server.readerCell());
        }
        report.filterTime = std::chrono::steady_clock::now() - start;
        // A decode that failed midway: the rows the plug-in read after the
        // fault were zeros, and the result is not written.
        if (!decoded) picture = decoding.Finish();
        Lap("filter");
        timings_ += " (decode " + std::to_string(Milliseconds(decoding.decodeTime())) + " ms)";
        if (source.alpha != nullptr && shape.alpha == nullptr) {
            picture.warnings.push_back(
                PictureWarningText(PictureWarning::AlphaDropped, {{"format", OutputFormatOf(plan_.format).name}}));
        }
        // What the result's format cannot hold of the metadata, which its
        // coder leaves out.
        if (source.metadata != nullptr) {
            for (std::string& line : MetadataLeftOut(*source.metadata, plan_.format, source.width, source.height,
                                                     shape.alpha != nullptr)) {
                picture.warnings.push_back(std::move(line));
            }
        }
        for (const std::string& warning : picture.warnings) events_.Warning(warning);
        CheckRun(filtered, server, picture.colour, plan_.inPlace, plan_.inName);
        events_.StageStarts(RunStage::Writing);
        if (!plan_.inPlace) picture.colour.pixels.reset();  // only the strips are read now
        stream.Finish([this](double fraction) { events_.StageProgress(fraction); });
    } catch (const PictureError& error) {
        throw RunError(RunFault::WriteFailed, {{"file", plan_.outName}, {"fault", error.what()}});
    } catch (const std::system_error& error) {
        // The encoder's threads could not be started.
        throw RunError(RunFault::WriteFailed, {{"file", plan_.outName}, {"fault", error.what()}});
    }
    Lap("encode and write");
    return report;
}

}  // namespace kzhost
