// The result stream's JPEG coder: each strip (whole restart runs but the
// last, jpeg_restart_runs.h) coded on any thread as a JPEG file of its own
// rows with the result's tables and restart interval, and put into the
// file in order as its piece of the one scan (jpeg_scan_join.h): the same
// bytes as libjpeg's one pass with that interval, on any number of threads
// and strips. The first strip's file gives the result's start: the JFIF
// segment (the density), the segments of what the input carried, the
// tables. JPEG has no alpha: the shape's alpha is not written.
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "host/pictures/jpeg/jfif_density.h"
#include "host/pictures/jpeg/jpeg_metadata_segments.h"
#include "host/pictures/jpeg/jpeg_output.h"
#include "host/pictures/jpeg/jpeg_restart_runs.h"
#include "host/pictures/jpeg/jpeg_scan_join.h"
#include "host/pictures/jpeg/jpeg_writer.h"
#include "host/pictures/result_coder.h"

namespace kzhost {
namespace {

JpegWriterOptions OptionsOf(const ResultShape& shape, bool grey) {
    JpegWriterOptions options;
    options.quality = shape.jpegQuality;
    options.grey = grey;
    if (shape.metadata != nullptr && shape.metadata->density) options.density = JfifDensityFor(*shape.metadata->density);
    options.restartInterval = JpegRestartInterval(shape.width);
    return options;
}

// A strip's encoder, its file going to `out`.
struct StripEncoder {
    StripEncoder(std::int32_t width, std::int32_t height, const JpegWriterOptions& options, std::vector<std::uint8_t>* to)
        : out(to), file(width, height, options, [this](const std::uint8_t* data, std::size_t size) {
              out->insert(out->end(), data, data + size);
          }) {}
    std::vector<std::uint8_t>* out;
    JpegWriter file;
};

// What the strips' jobs and deliveries leave for the next, on any thread.
template <typename T>
struct Pool {
    std::mutex mutex;
    std::vector<std::unique_ptr<T>> free;
};

template <typename T>
std::unique_ptr<T> Take(Pool<T>& pool) {
    const std::lock_guard<std::mutex> lock(pool.mutex);
    if (pool.free.empty()) return nullptr;
    std::unique_ptr<T> taken = std::move(pool.free.back());
    pool.free.pop_back();
    return taken;
}

template <typename T>
void Give(Pool<T>& pool, std::unique_ptr<T> given) noexcept {
    try {
        const std::lock_guard<std::mutex> lock(pool.mutex);
        pool.free.push_back(std::move(given));
    } catch (...) {
        // No room to keep it: it goes.
    }
}

struct Segment {
    int code;
    std::vector<std::uint8_t> data;
};

class JpegCoder : public ResultCoder {
public:
    JpegCoder(const ResultShape& shape, bool grey, const ResultSink& sink)
        : width_(shape.width), height_(shape.height), grey_(grey), options_(OptionsOf(shape, grey)),
          restartRows_(JpegRestartRows(shape.width)), write_(sink.write) {
        // Refused now, before a byte is written.
        CheckJpegSize(width_, height_);
        CheckJpegQuality(options_.quality);
        if (shape.metadata != nullptr) {
            WriteJpegMetadataSegments(*shape.metadata, grey,
                                      [this](int code, const std::uint8_t* data, std::size_t size) {
                                          CheckJpegSegmentSize(size);
                                          segments_.push_back({code, std::vector<std::uint8_t>(data, data + size)});
                                      });
        }
    }

    OrderedWorkers::Delivery Code(const ResultStrip& strip) const override {
        if (strip.firstRow % restartRows_ != 0 || (!strip.last && strip.rows % static_cast<std::size_t>(restartRows_) != 0)) {
            throw std::logic_error("a JPEG strip not of whole restart runs");
        }
        const std::size_t width = static_cast<std::size_t>(width_);
        const std::size_t pixels = strip.rows * width;
        // The rows in the file's layout: a grey strip's bytes go into a
        // colour file as R = G = B.
        std::vector<std::uint8_t> layout;
        const std::uint8_t* rows = strip.pixels;
        if (grey_ && !strip.grey) {
            layout.resize(pixels);
            for (std::size_t i = 0; i < pixels; ++i) layout[i] = strip.pixels[i * 3];
            rows = layout.data();
        } else if (!grey_ && strip.grey) {
            layout.resize(pixels * 3);
            for (std::size_t i = 0; i < pixels; ++i) layout[i * 3] = layout[i * 3 + 1] = layout[i * 3 + 2] = strip.pixels[i];
            rows = layout.data();
        }
        // An encoder and a piece used before, where there is one: no new
        // memory (fresh pages) for each strip.
        std::unique_ptr<StripEncoder> encoder = Take(encoders_);
        std::unique_ptr<std::vector<std::uint8_t>> piece = Take(pieces_);
        if (!piece) piece = std::make_unique<std::vector<std::uint8_t>>();
        piece->clear();
        const std::int32_t count = static_cast<std::int32_t>(strip.rows);
        if (encoder) {
            encoder->out = piece.get();
            encoder->file.Again(count);
        } else {
            encoder = std::make_unique<StripEncoder>(width_, count, options_, piece.get());
        }
        if (strip.index == 0) {
            for (const Segment& segment : segments_) encoder->file.Marker(segment.code, segment.data.data(), segment.data.size());
        }
        encoder->file.Rows(rows, strip.rows);
        encoder->file.End();
        encoder->out = nullptr;
        Give(encoders_, std::move(encoder));  // only when it coded the strip whole
        const JpegPieceSpan span = JpegPieceForResult(*piece, strip.index == 0, static_cast<std::uint16_t>(height_),
                                                      static_cast<std::uint64_t>(strip.firstRow / restartRows_));
        return [this, piece = std::shared_ptr<std::vector<std::uint8_t>>(std::move(piece)), span]() mutable {
            if (span.restart != 0) {
                const std::uint8_t marker[2] = {0xFF, span.restart};
                write_(marker, sizeof marker);
            }
            write_(piece->data() + span.from, span.to - span.from);
            if (piece.use_count() == 1) Give(pieces_, std::make_unique<std::vector<std::uint8_t>>(std::move(*piece)));
        };
    }

    void End() override {
        static const std::uint8_t kEnd[2] = {0xFF, 0xD9};
        write_(kEnd, sizeof kEnd);
    }

private:
    std::int32_t width_;
    std::int32_t height_;
    bool grey_;
    JpegWriterOptions options_;
    std::int32_t restartRows_;
    ByteSink write_;
    std::vector<Segment> segments_;
    // Used by the jobs and the deliveries, on any thread.
    mutable Pool<StripEncoder> encoders_;
    mutable Pool<std::vector<std::uint8_t>> pieces_;
};

}  // namespace

std::unique_ptr<ResultCoder> MakeJpegCoder(const ResultShape& shape, bool grey, const ResultSink& sink) {
    return std::make_unique<JpegCoder>(shape, grey, sink);
}

}  // namespace kzhost
