// The result stream: the strip schedule says when a strip goes, the strip
// takes its rows and the row above it along to the ordered workers, which
// code it with the format's coder anywhere and deliver it in order. Every
// result is begun greyscale while its strips are grey: their rows are kept
// (one byte a pixel) until they are in a file that gives them back, or,
// where none does, until a pixel that is not grey starts the file again in
// colour, those rows coded again first, or the result's end.
#include "host/pictures/result_stream.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "host/pictures/deflate/packed_rows.h"
#include "host/pictures/ordered_workers.h"
#include "host/pictures/output_formats.h"
#include "host/pictures/result_coder.h"
#include "host/pictures/strip_schedule.h"

namespace kzhost {
namespace {

// Strips in flight (gone to the encoders, not yet coded) per thread before
// the caller waits for the encoders: enough to keep every thread busy.
constexpr std::size_t kStripsPerThread = 2;
// Besides them, a thread holds the strip it filters, the coded bytes it
// makes (room up to the deflate bound) and a coded strip waiting.
static_assert(kStripsHeldPerEncoderThread == kStripsPerThread + 3, "the strips a thread holds");
// Pixels checked between two looks at the verdict: a block that the
// compiler makes vector code of, without a branch per pixel.
constexpr std::size_t kGreyBlock = 64;

// Whether every pixel is grey (R = G = B); with `grey`, their R goes there
// (up to the first block that is not).
bool GreyPixels(const std::uint8_t* rgb, std::size_t pixels, std::uint8_t* grey) {
    for (std::size_t at = 0; at < pixels; at += kGreyBlock) {
        const std::size_t end = std::min(pixels, at + kGreyBlock);
        unsigned differs = 0;
        for (std::size_t i = at; i < end; ++i) {
            const std::uint8_t* p = rgb + i * 3;
            differs |= static_cast<unsigned>((p[0] ^ p[1]) | (p[0] ^ p[2]));
        }
        if (differs != 0) return false;
        if (grey != nullptr) {
            for (std::size_t i = at; i < end; ++i) grey[i] = rgb[i * 3];
        }
    }
    return true;
}

// A strip's rows as a job takes them along: the stream's own rows (shared
// with the strip below, whose row above is their last), the caller's, or,
// in a grey file, their R alone (the row above first, for all but the
// first strip), kept by the stream too.
struct StripRows {
    std::shared_ptr<const std::vector<std::uint8_t>> own;
    const std::uint8_t* external = nullptr;
    std::shared_ptr<const std::vector<std::uint8_t>> grey;
};

// A strip's last row as the strip below takes it along, fixed: where it
// lies (the caller's rows, or the stream's own, kept alive), or a copy.
struct FixedRow {
    std::shared_ptr<const std::vector<std::uint8_t>> keep;
    std::vector<std::uint8_t> copy;
    const std::uint8_t* row = nullptr;

    // Held apart from the rows it lies in, so that they can go.
    void Copy(std::size_t bytes) {
        if (row == nullptr || !keep) return;
        copy.assign(row, row + bytes);
        row = copy.data();
        keep.reset();
    }
};

// The file's layout: none before the first strip goes; grey while every
// strip gone is; colour from the first pixel that is not grey, for good.
enum class Layout { Undecided, Grey, Colour };

// A strip's grey rows kept for a restart in colour: as they are only until
// its delivery has put them in a file that gives them back, or, where none
// does, until its job has packed them. Set by the job or the delivery, read
// by the stream once the workers have stopped (OrderedWorkers::Restart).
struct KeptGrey {
    std::shared_ptr<const std::vector<std::uint8_t>> rows;
    bool inFile = false;
    bool isPacked = false;
    std::vector<std::uint8_t> packed;
};

}  // namespace

struct ResultStream::State {
    State(const ResultShape& shape, const ResultSink& sink, std::uint8_t* rows, std::int32_t stripRows, int threads)
        : shape(shape), sink(sink), external(rows), rowBytes(static_cast<std::size_t>(shape.width) * 3),
          schedule(shape.height, stripRows), strips(schedule.strips()),
          workers(threads, static_cast<std::size_t>(threads) * kStripsPerThread) {}

    struct Strip {
        std::shared_ptr<std::vector<std::uint8_t>> own;  // the rows, while the stream holds them
        std::uint8_t* rows = nullptr;   // the strip's first row
        bool sent = false;              // handed on to the workers
        // Fixed when the strip or the one below it went, whichever first:
        FixedRow above;     // the row above the strip
        FixedRow lastRow;   // the strip's last row, for the strip below until it goes
        // Gone to a grey file: what codes it again, in colour, if the file
        // starts again (the caller's rows are read where they lie; the
        // stream's grey rows until the strip is in a file they can be read
        // back from).
        StripRows kept;
        FixedRow keptAbove;
        std::shared_ptr<KeptGrey> keptGrey;
        bool isKept = false;
    };

    ResultShape shape;
    ResultSink sink;
    std::uint8_t* external;
    std::size_t rowBytes;
    StripSchedule schedule;
    std::vector<Strip> strips;
    std::vector<std::uint8_t> scratch;  // where writes go after a failure
    bool failed = false;
    Layout layout = Layout::Undecided;
    std::unique_ptr<ResultCoder> coder;  // none while the layout is undecided
    OrderedWorkers workers;               // last: stopped before the coder goes

    void Allocate(Strip& strip, std::size_t index) {
        if (external != nullptr) {
            strip.rows = external + static_cast<std::size_t>(schedule.FirstRow(index)) * rowBytes;
        } else {
            strip.own = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(schedule.RowsOf(index)) * rowBytes, 0);
            strip.rows = strip.own->data();
        }
    }

    // The strip's last row where it lies, its rows kept alive by it: no
    // copy of a row that may be many megabytes.
    FixedRow LastRowOf(const Strip& strip, std::size_t index) const {
        FixedRow last;
        last.row = strip.rows + static_cast<std::size_t>(schedule.RowsOf(index) - 1) * rowBytes;
        last.keep = strip.own;
        return last;
    }

    std::unique_ptr<ResultCoder> MakeCoder(bool grey) const {
        return OutputFormatOf(shape.format).makeCoder(shape, grey, sink);
    }

    // Strip `index` is released by the schedule: its rows, and the row
    // above it, are fixed. The row above goes along with it; its own last
    // row is kept for the strip below while that one has not gone.
    void Send(std::size_t index) {
        Strip& strip = strips[index];
        if (strip.rows == nullptr) Allocate(strip, index);
        if (index > 0) {
            Strip& up = strips[index - 1];
            strip.above = up.sent ? std::move(up.lastRow) : LastRowOf(up, index - 1);
            up.lastRow = FixedRow();
        }
        if (index + 1 < strips.size() && !strips[index + 1].sent) strip.lastRow = LastRowOf(strip, index);
        strip.sent = true;
        StripRows rows;
        if (external != nullptr) {
            rows.external = strip.rows;
        } else {
            rows.own = std::move(strip.own);
        }
        strip.rows = nullptr;
        if (layout != Layout::Colour && Grey(index, rows)) {
            if (layout == Layout::Undecided) coder = MakeCoder(true);
            layout = Layout::Grey;
            Keep(index, rows);
        } else if (layout != Layout::Colour) {
            StartColour();
        }
        Submit(index, std::move(rows), std::move(strip.above), strip.keptGrey);
    }

    // Whether the strip and the row above it are grey; the stream's own
    // rows become their R alone (`rows.grey`), the row above first.
    bool Grey(std::size_t index, StripRows& rows) {
        const std::size_t width = static_cast<std::size_t>(shape.width);
        const std::size_t pixels = static_cast<std::size_t>(schedule.RowsOf(index)) * width;
        const FixedRow& above = strips[index].above;
        if (external != nullptr) {
            return (above.row == nullptr || GreyPixels(above.row, width, nullptr)) && GreyPixels(rows.external, pixels, nullptr);
        }
        const std::size_t aboveCount = above.row != nullptr ? width : 0;
        auto grey = std::make_shared<std::vector<std::uint8_t>>(aboveCount + pixels);
        if (above.row != nullptr && !GreyPixels(above.row, width, grey->data())) return false;
        if (!GreyPixels(rows.own->data(), pixels, grey->data() + aboveCount)) return false;
        rows.grey = std::move(grey);
        rows.own.reset();
        return true;
    }

    // A strip gone to a grey file is kept for the colour file that a later
    // strip may start; the stream's own rows of three bytes a pixel go (the
    // strip's last row is copied for the strip below).
    void Keep(std::size_t index, const StripRows& rows) {
        Strip& strip = strips[index];
        strip.lastRow.Copy(rowBytes);
        if (rows.grey) {
            strip.above = FixedRow();  // the grey rows hold it
            strip.keptGrey = std::make_shared<KeptGrey>();
            strip.keptGrey->rows = rows.grey;
        } else {
            strip.kept = rows;
            strip.keptAbove = strip.above;
        }
        strip.isKept = true;
    }

    // The kept grey strips as the colour coder takes them, each with the
    // row above it first: those in the file read back from it before it
    // starts again (the strips delivered, from the first on), those packed
    // unpacked.
    void ReadBackKept() {
        const std::size_t width = static_cast<std::size_t>(shape.width);
        std::vector<std::uint8_t> lastRow;
        for (std::size_t i = 0; i < strips.size(); ++i) {
            Strip& strip = strips[i];
            if (!strip.isKept || !strip.keptGrey) continue;
            std::shared_ptr<KeptGrey> kept = std::move(strip.keptGrey);
            const std::size_t aboveCount = i > 0 ? width : 0;
            const std::size_t rows = static_cast<std::size_t>(schedule.RowsOf(i));
            if (kept->isPacked) {
                strip.kept.grey = std::make_shared<std::vector<std::uint8_t>>(UnpackRows(kept->packed, aboveCount + rows * width));
                continue;
            }
            if (!kept->inFile) {
                strip.kept.grey = std::move(kept->rows);
                continue;
            }
            auto grey = std::make_shared<std::vector<std::uint8_t>>(aboveCount + rows * width);
            if (aboveCount > 0) std::copy(lastRow.begin(), lastRow.end(), grey->begin());
            coder->ReadBack(schedule.FirstRow(i), rows, grey->data() + aboveCount);
            lastRow.assign(grey->end() - static_cast<std::ptrdiff_t>(width), grey->end());
            strip.kept.grey = std::move(grey);
        }
    }

    // A pixel that is not grey: the file starts again in colour, and the
    // strips of the grey file are coded again, in order, before the one
    // that decided it.
    void StartColour() {
        if (layout == Layout::Grey) {
            workers.Restart();
            ReadBackKept();
            coder.reset();
            sink.restart();
        }
        layout = Layout::Colour;
        coder = MakeCoder(false);
        for (std::size_t i = 0; i < strips.size(); ++i) {
            Strip& strip = strips[i];
            if (!strip.isKept) continue;
            strip.isKept = false;
            Submit(i, std::move(strip.kept), std::move(strip.keptAbove));
        }
    }

    // `kept`: the strip's grey rows kept for a restart, let go once the
    // delivery has put them in a file that gives them back, or else once
    // the job has packed them.
    void Submit(std::size_t index, StripRows rows, FixedRow above, std::shared_ptr<KeptGrey> kept = nullptr) {
        const ResultCoder* const code = coder.get();
        const bool readsBack = coder->ReadsBack();
        const std::size_t width = static_cast<std::size_t>(shape.width);
        ResultStrip strip;
        strip.index = index;
        strip.last = index + 1 == strips.size();
        strip.firstRow = schedule.FirstRow(index);
        strip.rows = static_cast<std::size_t>(schedule.RowsOf(index));
        workers.Submit(index, [code, readsBack, strip, width, rows = std::move(rows), above = std::move(above),
                               kept = std::move(kept)]() mutable -> OrderedWorkers::Delivery {
            if (rows.grey) {
                strip.grey = true;
                strip.above = strip.index > 0 ? rows.grey->data() : nullptr;
                strip.pixels = rows.grey->data() + (strip.index > 0 ? width : 0);
            } else {
                strip.pixels = rows.external != nullptr ? rows.external : rows.own->data();
                strip.above = above.row;
            }
            OrderedWorkers::Delivery delivery = code->Code(strip);
            if (!kept) return delivery;
            if (!readsBack) {
                kept->packed = PackRows(rows.grey->data(), rows.grey->size());
                kept->isPacked = true;
                kept->rows.reset();
                return delivery;
            }
            return [delivery = std::move(delivery), kept = std::move(kept)] {
                delivery();
                kept->rows.reset();
                kept->inFile = true;
            };
        });
    }

    void Fail() noexcept {
        failed = true;
        workers.Fail(std::current_exception());
    }
};

int EncoderThreadsFor(std::int32_t width, std::int32_t height, int available) {
    const int always = std::max(1, std::min(available, kEncoderThreadsAlways));
    if (width <= 0 || height <= 0) return always;
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * 3;
    const std::uint64_t rows = std::max<std::uint64_t>(1, kDefaultStripBytes / rowBytes);
    const std::uint64_t strip = std::min<std::uint64_t>(rows, static_cast<std::uint64_t>(height)) * rowBytes;
    // A strip is at least a row: past a megabyte a row, the threads always
    // used hold no more than that many strips of the default size.
    const std::uint64_t alwaysFit = static_cast<std::uint64_t>(kEncoderThreadsAlways) * kDefaultStripBytes / strip;
    const int floor = static_cast<int>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(static_cast<std::uint64_t>(always), alwaysFit)));
    if (available <= floor) return floor;
    const std::uint64_t budget = rowBytes * static_cast<std::uint64_t>(height) / 100 * kInFlightPercent;
    const std::uint64_t fit = budget / (kStripsHeldPerEncoderThread * strip);
    return static_cast<int>(std::max<std::uint64_t>(static_cast<std::uint64_t>(floor),
                                                    std::min<std::uint64_t>(fit, static_cast<std::uint64_t>(available))));
}

ResultStream::ResultStream(const ResultShape& shape, const ResultSink& sink, std::uint8_t* rows,
                           const ResultStreamOptions& options) {
    std::int32_t stripRows =
        StripSchedule::RowsPerStrip(static_cast<std::uint64_t>(shape.width) * 3, options.stripBytes);
    // Whole steps of the format (JPEG's restart runs), within the strip's
    // bytes where a step fits them.
    if (const auto step = OutputFormatOf(shape.format).stripRowStep) {
        const std::int32_t rows = step(shape.width);
        stripRows = std::max(rows, stripRows / rows * rows);
    }
    const std::size_t strips = StripSchedule(shape.height, stripRows).strips();
    // No more threads than strips: a small picture is coded on the caller's
    // thread, without starting any.
    const int threads = static_cast<int>(std::min<std::size_t>(std::max<std::size_t>(1, strips),
                                                               static_cast<std::size_t>(std::max(1, options.threads))));
    // The coder is made when the first strip goes: a result too large for
    // its format is refused now, before anything is written.
    OutputFormatOf(shape.format).checkSize(shape.width, shape.height, shape.alpha != nullptr);
    state_.reset(new State(shape, sink, rows, stripRows, threads));
    state_->scratch.assign(state_->rowBytes, 0);
}

ResultStream::~ResultStream() = default;

std::uint8_t* ResultStream::Row(std::int32_t y) noexcept {
    State& s = *state_;
    if (s.failed) return s.scratch.data();
    if (!s.schedule.Open(y)) return nullptr;
    const std::size_t index = s.schedule.StripOf(y);
    State::Strip& strip = s.strips[index];
    try {
        if (strip.rows == nullptr) s.Allocate(strip, index);
    } catch (...) {
        s.Fail();
        return s.scratch.data();
    }
    return strip.rows + static_cast<std::size_t>(y - s.schedule.FirstRow(index)) * s.rowBytes;
}

void ResultStream::RowComplete(std::int32_t y) noexcept {
    State& s = *state_;
    if (s.failed) return;
    try {
        const std::size_t index = s.schedule.StripOf(y);
        if (!s.schedule.Gone(index) && s.strips[index].rows == nullptr) s.Allocate(s.strips[index], index);
        const StripSchedule::Release release = s.schedule.Complete(y);
        for (std::size_t i = release.first; i < release.first + release.count; ++i) s.Send(i);
    } catch (...) {
        s.Fail();
    }
}

void ResultStream::Finish(const ProgressFn& progress) {
    State& s = *state_;
    try {
        for (std::size_t i = 0; i < s.strips.size() && !s.failed; ++i) {
            if (s.strips[i].sent) continue;
            s.schedule.Force(i);
            s.Send(i);
        }
        // Every strip is gone: a grey file stays grey, and its kept rows
        // are the workers' alone.
        for (State::Strip& strip : s.strips) {
            strip.kept = StripRows();
            strip.keptAbove = FixedRow();
            strip.keptGrey.reset();
            strip.isKept = false;
        }
    } catch (...) {
        s.Fail();
    }
    s.workers.Wait(s.strips.size(), progress);
    if (s.coder) s.coder->End();
    if (progress) progress(1.0);
}

}  // namespace kzhost
