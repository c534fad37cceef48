#pragma once
// What kzhost and its worker processes say to each other over their pipes,
// as bytes: each message is framed by its length, and its body starts with
// its kind. Plain C++, so that the framing is tested natively.
//
// kzhost sends a worker its setup once, then one job at a time; the worker
// answers each job with the picture's outcome. A picture that ran well is
// held, uncommitted, until kzhost's verdict: kzhost checks, in the
// pictures' order, that its result does not replace one the batch wrote
// earlier, and the worker then commits it and sends its last lines.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kzhost {

// What the worker needs beside its jobs: the plug-in as kzhost resolved it,
// its settings folder and the run's options.
struct WorkerSetup {
    std::wstring pluginPath;
    std::wstring settingsWide;
    std::string settingsAnsi;
    bool inPlace = false;
    bool timings = false;
    bool quiet = false;
    bool timesSignShown = true;  // kzhost's output shows × (else 320x240)
    int jpegQuality = 0;
    int threads = 0;  // --threads; 0 when unset
    std::int64_t maxPixels = 0;
    int processors = 1;  // the worker's share of the processors, for its encoders
};

// One picture for a worker.
struct WorkerJob {
    std::uint32_t index = 0;  // its place in the batch
    std::wstring input;
    std::wstring output;
    std::uint8_t format = 0;  // OutputFormat
    bool keepExisting = false;
};

enum class Verdict : std::uint8_t { Commit, Refuse };

enum class LineStream : std::uint8_t { Out, Err };

// One write of a picture's text, on the stream it was written to.
struct OutputLine {
    LineStream stream = LineStream::Out;
    std::string text;  // UTF-8, with its line ends
    bool operator==(const OutputLine& other) const { return stream == other.stream && text == other.text; }
};

// How a picture ended: room for one skipped before it was read.
enum class PictureResult : std::uint8_t { Filtered, Failed, Skipped };

// A picture's outcome, or the first part of it: with `awaitsVerdict` the
// run went well and its result waits for the verdict; the rest of the
// outcome (the committed picture's line, or the commit's failure) follows
// it.
struct PictureOutcome {
    std::uint32_t index = 0;
    std::vector<OutputLine> lines;
    PictureResult result = PictureResult::Failed;
    bool outputChecked = false;  // the output passed the checks made before the input was read
    bool awaitsVerdict = false;
};

enum class MessageKind : std::uint8_t { Setup = 1, Job, Verdict, Outcome };

// A message that cannot be read: cut short, of an unknown kind, too long.
class MessageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most bytes one message holds: a job's names, a picture's lines.
constexpr std::uint32_t kMostMessageBytes = std::uint32_t{64} << 20;

// Each message as a frame: its length (4 bytes, little-endian), its kind,
// its fields.
std::vector<std::uint8_t> Frame(const WorkerSetup& setup);
std::vector<std::uint8_t> Frame(const WorkerJob& job);
std::vector<std::uint8_t> Frame(Verdict verdict);
std::vector<std::uint8_t> Frame(const PictureOutcome& outcome);

// A message's body as read from its frame.
struct Message {
    MessageKind kind = MessageKind::Setup;
    std::vector<std::uint8_t> body;  // after the kind
};

// The next frame from `readExactly(data, size)`, which fills `data` or
// returns false at the channel's end. Nothing at a clean end (before a
// frame's first byte); throws a MessageError for a frame cut short or
// too long.
std::optional<Message> ReadFrame(const std::function<bool(std::uint8_t* data, std::size_t size)>& readExactly);

// A body read back; throws a MessageError when it does not hold its kind.
WorkerSetup SetupOf(const Message& message);
WorkerJob JobOf(const Message& message);
Verdict VerdictOf(const Message& message);
PictureOutcome OutcomeOf(const Message& message);

}  // namespace kzhost
