// The result stream's JPEG coder: each strip (whole restart runs but the
// last, jpeg_restart_runs.h) coded on any thread as a JPEG file of its own
// rows with the result's tables and restart interval, and put into the
// file in order as its piece of the one scan (jpeg_scan_join.h): the same
// bytes as libjpeg's one pass with that interval, on any number of threads
// and strips. The first strip's file gives the result's start: the JFIF
// segment (the density), the segments of what the input carried, the
// tables. JPEG has no alpha: the shape's alpha is not written.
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
        std::vector<std::uint8_t> piece;
        {
            JpegWriter file(width_, static_cast<std::int32_t>(strip.rows), options_,
                            [&piece](const std::uint8_t* data, std::size_t size) { piece.insert(piece.end(), data, data + size); });
            const bool first = strip.index == 0;
            if (first) {
                for (const Segment& segment : segments_) file.Marker(segment.code, segment.data.data(), segment.data.size());
            }
            file.Rows(rows, strip.rows);
            file.End();
        }
        std::vector<std::uint8_t> bytes =
            JpegPieceForResult(piece, strip.index == 0, static_cast<std::uint16_t>(height_),
                               static_cast<std::uint64_t>(strip.firstRow / restartRows_));
        return [this, bytes = std::move(bytes)] { write_(bytes.data(), bytes.size()); };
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
};

}  // namespace

std::unique_ptr<ResultCoder> MakeJpegCoder(const ResultShape& shape, bool grey, const ResultSink& sink) {
    return std::make_unique<JpegCoder>(shape, grey, sink);
}

}  // namespace kzhost
