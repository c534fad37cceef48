/*
 * Takes one job from its output checks to a committed file and a report line. The constructor
 * turns the context and job into a plan; Run opens a pending output and lets the picture run write
 * to it through Result; Commit publishes the file, records it in the batch's shared list and
 * prints. Run must succeed before Commit, which uses the pending output and the report it leaves.
 * RequestFor separately describes how the input is opened.
 */
#include "host/filter_one.h"

#include <chrono>

#include "host/system/console_text.h"
#include "host/system/files.h"
#include "host/system/host_error.h"
#include "host/system/host_words.h"
#include "host/system/standard_streams.h"
#include "host/system/text.h"

namespace kzhost {

// The pending output as the run's result file: written by the result
// stream's writer alone, committed after the run.
class OnePicture::Result final : public ResultFile {
public:
    // Only borrows the output. OnePicture declares result_ after pending_, so this adapter is
    // destroyed before what it refers to.
    explicit Result(PendingOutput& output) : output_(output) {}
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

namespace {

RunPlan PlanFor(const RunContext& context, const Job& job) {
    RunPlan plan;
    plan.inName = Utf8(job.input);
    plan.outName = Utf8(job.output);
    plan.format = job.format;
    plan.inPlace = context.line.inPlace;
    plan.jpegQuality = context.line.jpegQuality;
    plan.threads = context.line.threads;
    plan.processors = context.processors;
    plan.decodingAhead = context.decodingAhead;
    return plan;
}

}  // namespace

InputRequest RequestFor(const CommandLine& line, const Job& job, bool kept, int touchThreads) {
    InputRequest request;
    request.touchThreads = touchThreads;
    request.name = Utf8(job.input);
    // For a job with a fault or a kept result `open` stays empty, and the other fields are filled
    // in all the same.
    if (!job.fault && !kept) {
        // The path is captured by value, so the request can outlive the job. Nothing is opened
        // until the function is called.
        request.open = [input = job.input]() -> std::unique_ptr<SourceFile> {
            if (input == kStandardStream) return std::make_unique<StandardInput>();
            return std::make_unique<InputFile>(input);
        };
    }
    request.maxPixels = line.maxPixels;
    request.format = job.format;
    request.outName = Utf8(job.output);
    return request;
}

// The order of the members matters: events_ reads plan_.inName and run_ takes both plan_ and
// events_, so plan_ must be declared first.
OnePicture::OnePicture(const RunContext& context, const Job& job)
    : context_(context), job_(job), plan_(PlanFor(context, job)), events_(context.runs.bar(), plan_.inName),
      run_(plan_, events_) {}

// Defined here because Result is complete only in this file, and unique_ptr needs the complete
// type to delete it.
OnePicture::~OnePicture() = default;

void OnePicture::Run(const TakeInput& takeInput) {
    if (job_.fault) throw *job_.fault;
    if (job_.output == kStandardStream) {
        // Made aside, and copied out once committed.
        aside_.emplace();
        pending_.emplace(aside_->path() + L"result", Existing::Replace);
    } else {
        // Held in a local until the comparison with the input passes. If that throws, pending_
        // stays empty and outputChecked() answers false.
        PendingOutput pending(job_.output, job_.keepExisting ? Existing::Keep : Existing::Replace);
        const std::string outName = Utf8(job_.output);
        const std::optional<FileIdentity> existing = IdentityOf(job_.output);  // once: a slow question under wine
        // `existing` is tested first because two empty optionals compare equal: a new output and
        // an input without an identity would otherwise count as one file.
        if (existing && existing == IdentityOf(job_.input)) throw HostError(HostFault::OutIsIn, {{"file", outName}});
        pending_.emplace(std::move(pending));
        if (const auto earlier = context_.written.Find(existing)) {
            throw HostError(HostFault::ResultWrittenEarlier, {{"file", outName}, {"earlier", Utf8(*earlier)}});
        }
    }
    result_ = std::make_unique<Result>(*pending_);
    try {
        // Only a RunError is rewrapped, to put the run's text into the host's wording; other
        // exceptions pass through unchanged.
        report_ = run_.Run(takeInput, *result_, context_.runs.Filter());
    } catch (const RunError& error) {
        throw HostError(HostFault::PictureRunFailed, {{"run", error.what()}});
    }
}

void OnePicture::Commit() {
    // The commit is evaluated before Add is entered, so a commit that throws records nothing. What
    // it returns is what later pictures of the batch are checked against.
    context_.written.Add(job_.output, pending_->Commit());
    // Must follow the commit, which puts the file under this name, and come while aside_ still
    // holds the folder.
    if (aside_) CopyToStandardOutput(aside_->path() + L"result");
    // Taken after the copy, so the "commit" time includes writing to standard output.
    run_.Lap("commit");
    // Cleared before the quiet return, so the bar goes even when no line is printed.
    context_.runs.bar().Clear();
    // --quiet leaves the line out, unless --timings asks for it.
    if (context_.line.quiet && !context_.line.timings) return;
    // The cast drops the fraction: 12.9 ms is shown as 12.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(report_.filterTime).count();
    // Standard output carries the picture: the lines go to the error stream.
    const Stream stream = job_.output == kStandardStream ? Stream::Err : Stream::Out;
    // 320×240, or 320x240 where the output's code page has no ×.
    const bool timesShown = context_.timesSignShown.value_or(CanShow(stream, L"\u00D7"));
    WriteText(stream, HostWordsText(HostWords::Filtered, {{"width", report_.width},
                                                          {"times", timesShown ? "\u00D7" : "x"},
                                                          {"height", report_.height},
                                                          {"ms", std::to_string(milliseconds)},
                                                          {"file", plan_.outName}}) +
                          "\n");
    if (context_.line.timings) WriteText(stream, "  " + run_.timings() + "\n");
}

// The picture lives only for this call; an exception from either step leaves through its
// destructor.
void FilterOne(const RunContext& context, const Job& job, const TakeInput& takeInput) {
    OnePicture picture(context, job);
    picture.Run(takeInput);
    picture.Commit();
}

}  // namespace kzhost
