#pragma once
// One picture's way from its file to its result, in one place: the input's
// turn and its decode, the result's shape and stream, the rows served to
// the plug-in's run, the checks of that run, the warnings and the encode's
// end. What it leaves to its caller: the checks of the output before the
// run, the commit after it, and the report. Plain C++; Windows enters only
// through its three ends: the source file (in the InputPicture it takes),
// the result file and the filter call.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/pictures/picture_types.h"
#include "host/pipeline/filter_call.h"
#include "host/pipeline/input_picture.h"
#include "host/pipeline/result_file.h"
#include "host/pipeline/run_error.h"

namespace kzhost {

// What one picture's run is asked to do.
struct RunPlan {
    std::string inName;   // IN and OUT, as the messages name them (UTF-8)
    std::string outName;
    OutputFormat format = OutputFormat::Png;
    bool inPlace = false;  // the plug-in's result rows are the source's own
    int jpegQuality = 0;
    // The result's encoder threads; unset: by the picture's size on the
    // processors left beside the plug-in and the pictures decoding ahead
    // (EncoderProcessorsBeside).
    std::optional<int> threads;
    int processors = 1;           // usable by the process
    std::size_t decodingAhead = 0;  // in a batch, PicturesAheadFor
};

// The stages the run goes through, for the caller's progress.
enum class RunStage { Reading, Filtering, Writing };

// What the run tells as it goes.
class RunEvents {
public:
    virtual ~RunEvents() = default;
    virtual void StageStarts(RunStage stage) = 0;
    virtual void StageProgress(double fraction) = 0;  // 0..1 of the stage
    // A warning about IN (without its name), before the run's checks.
    virtual void Warning(const std::string& text) = 0;
};

// What the run reports once its result is written.
struct RunReport {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::chrono::steady_clock::duration filterTime{};  // the filter call's
};

// The input whose turn it is: opened now, or opened and decoding ahead in a
// batch (ReadAhead::Take).
using TakeInput = std::function<std::unique_ptr<InputPicture>()>;

class PictureRun {
public:
    // The clock of the run's timings starts here.
    PictureRun(RunPlan plan, RunEvents& events);

    // The run: throws a RunError naming the file that failed (IN, or OUT as
    // it is written); bad_alloc when memory runs out. The result file holds
    // the whole result when it returns.
    RunReport Run(const TakeInput& takeInput, ResultFile& result, const FilterCall& filter);

    // The time since the last lap, as `stage`, for --timings.
    void Lap(const std::string& stage);
    // "read 3 ms, filter 40 ms (decode 12 ms), ...".
    const std::string& timings() const { return timings_; }

private:
    RunPlan plan_;
    RunEvents& events_;
    std::chrono::steady_clock::time_point lap_ = std::chrono::steady_clock::now();
    std::string timings_;
};

}  // namespace kzhost
