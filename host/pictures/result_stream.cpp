// The result stream: the strip schedule says when a strip goes, the strip
// takes its rows and the row above it along to the ordered workers, which
// code it with the format's coder anywhere and deliver it in order. A
// result that may be written greyscale is held (its strips' R alone) until
// a pixel that is not grey decides for colour, or its end for grey.
#include "host/pictures/result_stream.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "host/pictures/jpeg/jpeg_writer.h"
#include "host/pictures/ordered_workers.h"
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

// The coder of a format that may be written greyscale.
std::unique_ptr<ResultCoder> GreyOrColourCoder(const ResultShape& shape, bool grey, const ResultSink& sink) {
    return shape.format == OutputFormat::Jpeg ? MakeJpegCoder(shape, grey, sink) : MakePngCoder(shape, grey, sink);
}

bool AllGrey(const std::uint8_t* rgb, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i, rgb += 3) {
        if (rgb[0] != rgb[1] || rgb[0] != rgb[2]) return false;
    }
    return true;
}

// A strip's rows as a job takes them along: the stream's own rows (shared
// with the strip below, whose row above is their last), the caller's, or
// (held while the result might be grey) their R alone.
struct StripRows {
    std::shared_ptr<const std::vector<std::uint8_t>> own;
    const std::uint8_t* external = nullptr;
    std::vector<std::uint8_t> grey;
    bool greyOnly = false;  // `grey` holds the rows, one byte a pixel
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

}  // namespace

struct ResultStream::State {
    State(const ResultShape& shape, const ResultSink& sink, std::uint8_t* rows, std::int32_t stripRows, int threads)
        : shape(shape), sink(sink), external(rows), rowBytes(static_cast<std::size_t>(shape.width) * 3),
          schedule(shape.height, stripRows), strips(schedule.strips()),
          workers(threads, static_cast<std::size_t>(threads) * kStripsPerThread) {}

    struct Strip {
        std::shared_ptr<std::vector<std::uint8_t>> own;  // the rows, while the stream holds them
        std::uint8_t* rows = nullptr;   // the strip's first row
        bool sent = false;              // handed on: to the workers, or held
        // Fixed when the strip or the one below it went, whichever first:
        FixedRow above;     // the row above the strip
        FixedRow lastRow;   // the strip's last row, for the strip below until it goes
        // Held, the result's layout not yet known: its rows, and the row above.
        StripRows held;
        bool isHeld = false;
    };

    ResultShape shape;
    ResultSink sink;
    std::uint8_t* external;
    std::size_t rowBytes;
    StripSchedule schedule;
    std::vector<Strip> strips;
    std::vector<std::uint8_t> scratch;  // where writes go after a failure
    bool failed = false;
    std::unique_ptr<ResultCoder> coder;  // none while the result may still be grey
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
        if (coder) {
            Submit(index, std::move(rows), std::move(strip.above));
        } else {
            Hold(index, std::move(rows));
        }
    }

    // The result may be grey: a grey strip is held, its R alone; the first
    // strip that is not grey decides for colour.
    void Hold(std::size_t index, StripRows rows) {
        Strip& strip = strips[index];
        const std::size_t pixels = static_cast<std::size_t>(schedule.RowsOf(index)) * static_cast<std::size_t>(shape.width);
        const std::uint8_t* rgb = rows.external != nullptr ? rows.external : rows.own->data();
        if (!AllGrey(rgb, pixels)) {
            Decide(false);
            Submit(index, std::move(rows), std::move(strip.above));
            return;
        }
        if (rows.external == nullptr) {
            rows.grey.resize(pixels);
            for (std::size_t i = 0; i < pixels; ++i) rows.grey[i] = rgb[i * 3];
            rows.greyOnly = true;
            rows.own.reset();
        }
        // Held, the strip keeps no rows of three bytes a pixel alive but
        // those two.
        strip.above.Copy(rowBytes);
        strip.lastRow.Copy(rowBytes);
        strip.held = std::move(rows);
        strip.isHeld = true;
    }

    // The file's layout is known: its start is written, and the strips held
    // go to the workers.
    void Decide(bool grey) {
        coder = GreyOrColourCoder(shape, grey, sink);
        for (std::size_t i = 0; i < strips.size(); ++i) {
            Strip& strip = strips[i];
            if (!strip.isHeld) continue;
            strip.isHeld = false;
            Submit(i, std::move(strip.held), std::move(strip.above));
        }
    }

    void Submit(std::size_t index, StripRows rows, FixedRow above) {
        const ResultCoder* const code = coder.get();
        ResultStrip strip;
        strip.index = index;
        strip.last = index + 1 == strips.size();
        strip.firstRow = schedule.FirstRow(index);
        strip.rows = static_cast<std::size_t>(schedule.RowsOf(index));
        workers.Submit(index, [code, strip, rows = std::move(rows), above = std::move(above)]() mutable {
            std::vector<std::uint8_t> expanded;  // R, G, B again from the R of a grey strip
            if (rows.greyOnly) {
                expanded.resize(rows.grey.size() * 3);
                for (std::size_t i = 0; i < rows.grey.size(); ++i) {
                    expanded[i * 3] = expanded[i * 3 + 1] = expanded[i * 3 + 2] = rows.grey[i];
                }
            }
            strip.rgb = rows.external != nullptr ? rows.external : rows.greyOnly ? expanded.data() : rows.own->data();
            strip.above = above.row;
            return code->Code(strip);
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
    const std::int32_t stripRows =
        StripSchedule::RowsPerStrip(static_cast<std::uint64_t>(shape.width) * 3, options.stripBytes);
    const std::size_t strips = StripSchedule(shape.height, stripRows).strips();
    // No more threads than strips: a small picture is coded on the caller's
    // thread, without starting any.
    const int threads = static_cast<int>(std::min<std::size_t>(std::max<std::size_t>(1, strips),
                                                               static_cast<std::size_t>(std::max(1, options.threads))));
    std::unique_ptr<ResultCoder> coder;
    // A JPEG coder may be made only once the result is known: its size is
    // refused now.
    if (shape.format == OutputFormat::Jpeg) CheckJpegSize(shape.width, shape.height);
    if (shape.format == OutputFormat::Bmp) {
        coder = MakeBmpCoder(shape, sink);
    } else if (!shape.greyIfAllGrey) {
        coder = GreyOrColourCoder(shape, false, sink);
    }
    state_.reset(new State(shape, sink, rows, stripRows, threads));
    state_->coder = std::move(coder);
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
        // Every strip held was grey: so is the result.
        if (!s.failed && !s.coder) s.Decide(true);
    } catch (...) {
        s.Fail();
    }
    s.workers.Wait(s.strips.size(), progress);
    s.coder->End();
    if (progress) progress(1.0);
}

}  // namespace kzhost
