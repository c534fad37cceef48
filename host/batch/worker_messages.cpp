/*
 * Turns each message between kzhost and a worker into bytes and back. A Frame overload fills a
 * Writer, whose Done puts the length in front; at the other end ReadFrame splits the frame into
 * kind and body, and the function for that kind reads the fields through a Reader. The bytes carry
 * no field names, so each Frame and its reading counterpart must keep the same fields, widths and
 * order. A body that is too short, too long or holds a value its reader rejects ends in a
 * MessageError.
 */
#include "host/batch/worker_messages.h"

namespace kzhost {
namespace {

// Collects one frame, numbers low byte first whatever the machine's own order. It serves for one
// message, as Done moves the bytes out.
class Writer {
public:
    // Four bytes are kept free for the length, which is known only in Done; the kind follows as
    // the first byte it counts.
    explicit Writer(MessageKind kind) : bytes_(4, 0) { U8(static_cast<std::uint8_t>(kind)); }
    void U8(std::uint8_t value) { bytes_.push_back(value); }
    void U32(std::uint32_t value) {
        // 258 is written as 2, 1, 0, 0.
        for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    void U64(std::uint64_t value) {
        U32(static_cast<std::uint32_t>(value));
        U32(static_cast<std::uint32_t>(value >> 32));
    }
    void Text(const std::string& text) {
        // With the size in front, a text may hold any byte, zeros and line ends included.
        U32(static_cast<std::uint32_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    // UTF-16 units (wchar_t on Windows) as they are, two bytes each.
    void Wide(const std::wstring& text) {
        // The count is of units, not bytes: a count of 3 is followed by 6 bytes.
        U32(static_cast<std::uint32_t>(text.size()));
        for (wchar_t c : text) {
            const auto unit = static_cast<std::uint32_t>(c);
            U8(static_cast<std::uint8_t>(unit));
            U8(static_cast<std::uint8_t>(unit >> 8));
        }
    }
    std::vector<std::uint8_t> Done() {
        // The length leaves out its own four bytes. A Commit verdict, kind 3 and value 0, becomes
        // 2, 0, 0, 0, 3, 0.
        const auto length = static_cast<std::uint32_t>(bytes_.size() - 4);
        for (int i = 0; i < 4; ++i) bytes_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// Reads a body's fields in turn, at_ being the next unread byte. It refers to the message's body
// without copying it, so the message must outlive the Reader.
class Reader {
public:
    Reader(const Message& message, MessageKind kind) : body_(message.body) {
        if (message.kind != kind) throw MessageError("a message of another kind");
    }
    std::uint8_t U8() {
        Need(1);
        return body_[at_++];
    }
    bool Flag() {
        const std::uint8_t flag = U8();
        // Frame writes a bool as 0 or 1, so any other value means the fields are out of step.
        if (flag > 1) throw MessageError("a flag neither 0 nor 1");
        return flag == 1;
    }
    std::uint32_t U32() {
        Need(4);
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(body_[at_++]) << (8 * i);
        return value;
    }
    std::uint64_t U64() {
        // Read in a statement of its own: C++ does not fix which of two calls in one expression
        // runs first, so the halves could change places.
        const std::uint64_t low = U32();
        return low | (static_cast<std::uint64_t>(U32()) << 32);
    }
    std::string Text() {
        const std::uint32_t size = U32();
        // Checked before the string is built, since both iterators must stay inside the body.
        Need(size);
        std::string text(body_.begin() + static_cast<std::ptrdiff_t>(at_),
                         body_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
        at_ += size;
        return text;
    }
    std::wstring Wide() {
        const std::uint32_t size = U32();
        Need(std::size_t{size} * 2);
        std::wstring text;
        text.reserve(size);
        for (std::uint32_t i = 0; i < size; ++i) {
            const unsigned unit = body_[at_] | (unsigned{body_[at_ + 1]} << 8);
            at_ += 2;
            text.push_back(static_cast<wchar_t>(unit));
        }
        return text;
    }
    void End() const {
        // Called after the last field; bytes left over mean that more was written than was read.
        if (at_ != body_.size()) throw MessageError("a message longer than its fields");
    }

private:
    void Need(std::size_t size) const {
        // Compared with the bytes left instead of adding size to at_, so that a large size taken
        // from the message cannot wrap the sum.
        if (body_.size() - at_ < size) throw MessageError("a message cut short");
    }
    const std::vector<std::uint8_t>& body_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<std::uint8_t> Frame(const WorkerSetup& setup) {
    Writer writer(MessageKind::Setup);
    writer.Wide(setup.pluginPath);
    writer.Wide(setup.settingsWide);
    writer.Text(setup.settingsAnsi);
    writer.U8(setup.inPlace);
    writer.U8(setup.timings);
    writer.U8(setup.quiet);
    writer.U8(setup.timesSignShown);
    writer.U32(static_cast<std::uint32_t>(setup.jpegQuality));
    writer.U32(static_cast<std::uint32_t>(setup.threads));
    writer.U64(static_cast<std::uint64_t>(setup.maxPixels));
    writer.U32(static_cast<std::uint32_t>(setup.processors));
    return writer.Done();
}

std::vector<std::uint8_t> Frame(const WorkerJob& job) {
    Writer writer(MessageKind::Job);
    writer.U32(job.index);
    writer.Wide(job.input);
    writer.Wide(job.output);
    writer.U8(job.format);
    writer.U8(job.keepExisting);
    return writer.Done();
}

std::vector<std::uint8_t> Frame(Verdict verdict) {
    Writer writer(MessageKind::Verdict);
    writer.U8(static_cast<std::uint8_t>(verdict));
    return writer.Done();
}

std::vector<std::uint8_t> Frame(const PictureOutcome& outcome) {
    Writer writer(MessageKind::Outcome);
    writer.U32(outcome.index);
    // Nothing marks the last line, so the reader needs their number first.
    writer.U32(static_cast<std::uint32_t>(outcome.lines.size()));
    for (const OutputLine& line : outcome.lines) {
        writer.U8(static_cast<std::uint8_t>(line.stream));
        writer.Text(line.text);
    }
    writer.U8(static_cast<std::uint8_t>(outcome.result));
    writer.U8(outcome.outputChecked);
    writer.U8(outcome.awaitsVerdict);
    return writer.Done();
}

std::optional<Message> ReadFrame(const std::function<bool(std::uint8_t* data, std::size_t size)>& readExactly) {
    std::uint8_t head[4];
    // One byte is asked for alone: if the channel ends here, no frame had begun and the end is
    // clean. From the second byte on, the same end is an error.
    if (!readExactly(head, 1)) return std::nullopt;
    if (!readExactly(head + 1, 3)) throw MessageError("a frame cut short");
    const std::uint32_t length = head[0] | (std::uint32_t{head[1]} << 8) | (std::uint32_t{head[2]} << 16) |
                                 (std::uint32_t{head[3]} << 24);
    // Checked before the body is allocated, so that a garbled length cannot ask for gigabytes.
    // Zero is refused because the kind counts as one byte, and length - 1 below would wrap.
    if (length == 0 || length > kMostMessageBytes) throw MessageError("a frame of a wrong length");
    std::uint8_t kind = 0;
    if (!readExactly(&kind, 1)) throw MessageError("a frame cut short");
    // Setup and Outcome are the first and last kinds; one added after Outcome must move this
    // bound.
    if (kind < static_cast<std::uint8_t>(MessageKind::Setup) || kind > static_cast<std::uint8_t>(MessageKind::Outcome)) {
        throw MessageError("a message of an unknown kind");
    }
    Message message;
    message.kind = static_cast<MessageKind>(kind);
    message.body.resize(length - 1);
    if (!message.body.empty() && !readExactly(message.body.data(), message.body.size())) {
        throw MessageError("a frame cut short");
    }
    return message;
}

WorkerSetup SetupOf(const Message& message) {
    Reader reader(message, MessageKind::Setup);
    WorkerSetup setup;
    setup.pluginPath = reader.Wide();
    setup.settingsWide = reader.Wide();
    setup.settingsAnsi = reader.Text();
    setup.inPlace = reader.Flag();
    setup.timings = reader.Flag();
    setup.quiet = reader.Flag();
    setup.timesSignShown = reader.Flag();
    setup.jpegQuality = static_cast<int>(reader.U32());
    setup.threads = static_cast<int>(reader.U32());
    setup.maxPixels = static_cast<std::int64_t>(reader.U64());
    setup.processors = static_cast<int>(reader.U32());
    reader.End();
    return setup;
}

WorkerJob JobOf(const Message& message) {
    Reader reader(message, MessageKind::Job);
    WorkerJob job;
    job.index = reader.U32();
    job.input = reader.Wide();
    job.output = reader.Wide();
    job.format = reader.U8();
    job.keepExisting = reader.Flag();
    reader.End();
    return job;
}

Verdict VerdictOf(const Message& message) {
    Reader reader(message, MessageKind::Verdict);
    const std::uint8_t verdict = reader.U8();
    reader.End();
    if (verdict > static_cast<std::uint8_t>(Verdict::Refuse)) throw MessageError("an unknown verdict");
    return static_cast<Verdict>(verdict);
}

PictureOutcome OutcomeOf(const Message& message) {
    Reader reader(message, MessageKind::Outcome);
    PictureOutcome outcome;
    outcome.index = reader.U32();
    const std::uint32_t lines = reader.U32();
    // Nothing is reserved by the count. Each line takes at least five bytes, its stream and its
    // size, so a count set too high runs out of body and throws.
    for (std::uint32_t i = 0; i < lines; ++i) {
        OutputLine line;
        const std::uint8_t stream = reader.U8();
        if (stream > static_cast<std::uint8_t>(LineStream::Err)) throw MessageError("an unknown stream");
        line.stream = static_cast<LineStream>(stream);
        line.text = reader.Text();
        outcome.lines.push_back(std::move(line));
    }
    const std::uint8_t result = reader.U8();
    if (result > static_cast<std::uint8_t>(PictureResult::Skipped)) throw MessageError("an unknown result");
    outcome.result = static_cast<PictureResult>(result);
    outcome.outputChecked = reader.Flag();
    outcome.awaitsVerdict = reader.Flag();
    reader.End();
    return outcome;
}

}  // namespace kzhost
