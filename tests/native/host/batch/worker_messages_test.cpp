// The messages between kzhost and its workers, through their frames: each
// read back as it was written, one after another from one channel, and a
// frame cut short or of a wrong length refused.
#include "host/batch/worker_messages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kzhost {
namespace {

// The bytes of a channel, read as a pipe is: exactly, or false at its end.
class Channel {
public:
    explicit Channel(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
    std::optional<Message> Next() {
        // ReadFrame pulls what it needs through this callback, which fills the whole request or
        // answers false. It answers the same at a clean end and at a cut, so the two can be told
        // apart only by what was already read of the frame.
        return ReadFrame([this](std::uint8_t* data, std::size_t size) {
            // Compares with what is left instead of adding to at_. As at_ never passes the size,
            // the subtraction cannot wrap, however large a length a damaged frame asks for.
            if (bytes_.size() - at_ < size) {
                // A short read uses up the rest, so later reads find the end too and not leftover
                // bytes.
                at_ = bytes_.size();
                return false;
            }
            std::memcpy(data, bytes_.data() + at_, size);
            at_ += size;
            return true;
        });
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Lays the frames end to end with nothing between them, so a reader that takes a byte too few or
// too many spoils the next message.
std::vector<std::uint8_t> Joined(const std::vector<std::vector<std::uint8_t>>& frames) {
    std::vector<std::uint8_t> bytes;
    for (const auto& frame : frames) bytes.insert(bytes.end(), frame.begin(), frame.end());
    return bytes;
}

TEST(WorkerMessages, EachMessageReadsBackFromOneChannelInOrder) {
    WorkerSetup setup;
    setup.pluginPath = L"C:\\plug-ins\\K\u00D6.dll";
    setup.settingsWide = L"D:\\s\u00E9ttings\\";
    // The byte E9 before a "t" is not valid UTF-8, so this text reads back equal only if its bytes
    // travel unconverted.
    setup.settingsAnsi = "D:\\s\xE9ttings\\";
    setup.inPlace = true;
    setup.timings = true;
    setup.quiet = true;
    // The one false among the flags: if it traded places with another, the checks below would show
    // it.
    setup.timesSignShown = false;
    setup.jpegQuality = 92;
    setup.threads = 3;
    // Needs 51 bits, so a field of 32 would not give it back.
    setup.maxPixels = 1647030134910684;
    setup.processors = 2;
    WorkerJob job;
    // Above 65535: kept in 16 bits it would come back as 4464.
    job.index = 70000;
    job.input = L"in\\\u732B.png";
    job.output = L"out\\\u732B.jpg";
    job.format = 2;
    job.keepExisting = true;
    PictureOutcome outcome;
    outcome.index = 5;
    // Both streams, and a last line with empty text, which must still count as a line.
    outcome.lines = {{LineStream::Err, "kzhost: a.png: warning: x\n"}, {LineStream::Out, "filtered 3\u00D72 in 1 ms\n"},
                     {LineStream::Err, ""}};
    outcome.result = PictureResult::Skipped;
    outcome.outputChecked = true;
    outcome.awaitsVerdict = true;

    Channel channel(Joined({Frame(setup), Frame(job), Frame(Verdict::Refuse), Frame(outcome), Frame(PictureOutcome())}));
    const WorkerSetup setupBack = SetupOf(*channel.Next());
    EXPECT_EQ(setupBack.pluginPath, setup.pluginPath);
    EXPECT_EQ(setupBack.settingsWide, setup.settingsWide);
    EXPECT_EQ(setupBack.settingsAnsi, setup.settingsAnsi);
    EXPECT_TRUE(setupBack.inPlace);
    EXPECT_TRUE(setupBack.timings);
    EXPECT_TRUE(setupBack.quiet);
    EXPECT_FALSE(setupBack.timesSignShown);
    EXPECT_EQ(setupBack.jpegQuality, 92);
    EXPECT_EQ(setupBack.threads, 3);
    EXPECT_EQ(setupBack.maxPixels, setup.maxPixels);
    EXPECT_EQ(setupBack.processors, 2);
    const WorkerJob jobBack = JobOf(*channel.Next());
    EXPECT_EQ(jobBack.index, 70000u);
    EXPECT_EQ(jobBack.input, job.input);
    EXPECT_EQ(jobBack.output, job.output);
    EXPECT_EQ(jobBack.format, 2);
    EXPECT_TRUE(jobBack.keepExisting);
    EXPECT_EQ(VerdictOf(*channel.Next()), Verdict::Refuse);
    const PictureOutcome outcomeBack = OutcomeOf(*channel.Next());
    EXPECT_EQ(outcomeBack.index, 5u);
    EXPECT_EQ(outcomeBack.lines, outcome.lines);
    EXPECT_EQ(outcomeBack.result, PictureResult::Skipped);
    EXPECT_TRUE(outcomeBack.outputChecked);
    EXPECT_TRUE(outcomeBack.awaitsVerdict);
    const PictureOutcome empty = OutcomeOf(*channel.Next());
    EXPECT_TRUE(empty.lines.empty());
    EXPECT_FALSE(empty.awaitsVerdict);
    // An end between two frames gives an empty optional; an end inside one throws, as the next
    // test shows.
    EXPECT_FALSE(channel.Next()) << "a clean end after the last frame";
}

TEST(WorkerMessages, AFrameCutShortOrWrongIsRefused) {
    const std::vector<std::uint8_t> job = Frame(WorkerJob{3, L"a.png", L"b.png", 0, false});
    std::vector<std::uint8_t> unknownKind = job;
    // The kind follows the four bytes of the length.
    unknownKind[4] = 9;
    std::vector<std::uint8_t> zeroLength = job;
    zeroLength[0] = zeroLength[1] = zeroLength[2] = zeroLength[3] = 0;
    std::vector<std::uint8_t> tooLong = job;
    // The length is stored lowest byte first, so this makes it at least 0x7F000000, over two
    // thousand million bytes.
    tooLong[3] = 0x7F;
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"cut in its length", {job.begin(), job.begin() + 2}},
        {"cut in its body", {job.begin(), job.end() - 1}},
        {"of an unknown kind", unknownKind},
        {"of no length", zeroLength},
        {"longer than a message may be", tooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Channel channel(c.bytes);
        EXPECT_THROW(channel.Next(), MessageError);
    }
}

// The frames here are whole, so Next returns each message and the refusal has to come from
// OutcomeOf or VerdictOf.
TEST(WorkerMessages, ABodyThatDoesNotHoldItsKindIsRefused) {
    // A job read as an outcome, an outcome whose name runs past its end,
    // one with bytes left over.
    Channel jobs(Frame(WorkerJob{1, L"a", L"b", 0, false}));
    EXPECT_THROW(OutcomeOf(*jobs.Next()), MessageError);
    PictureOutcome outcome;
    outcome.lines = {{LineStream::Out, "line\n"}};
    std::vector<std::uint8_t> bytes = Frame(outcome);
    Message message = *Channel(bytes).Next();
    // Index and line count take four bytes each and the stream one, which puts the length at 9.
    // The text has 5 bytes, so 200 runs past the body's end.
    message.body[9] = 200;  // the line's length
    EXPECT_THROW(OutcomeOf(message), MessageError);
    // Read afresh from the intact bytes, so that each case has one fault only.
    message = *Channel(bytes).Next();
    message.body.push_back(0);
    EXPECT_THROW(OutcomeOf(message), MessageError);
    message = *Channel(bytes).Next();
    // A flag is 0 or 1; another value is refused, not taken as true.
    message.body.back() = 2;  // awaitsVerdict, a flag
    EXPECT_THROW(OutcomeOf(message), MessageError);
    message = *Channel(Frame(Verdict::Commit)).Next();
    message.body[0] = 7;
    EXPECT_THROW(VerdictOf(message), MessageError);
}

}  // namespace
}  // namespace kzhost
