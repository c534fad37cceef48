// The result stream's JPEG coder: each strip's rows in the file's layout
// (R alone for grey) on any thread, compressed in order as they are
// delivered, since a JPEG file is coded top to bottom in one pass. JPEG has
// no alpha: the shape's alpha is not written.
#include <vector>

#include "host/pictures/jpeg/jfif_density.h"
#include "host/pictures/jpeg/jpeg_metadata_segments.h"
#include "host/pictures/jpeg/jpeg_output.h"
#include "host/pictures/jpeg/jpeg_writer.h"
#include "host/pictures/result_coder.h"

namespace kzhost {
namespace {

JpegWriterOptions OptionsOf(const ResultShape& shape, bool grey) {
    JpegWriterOptions options;
    options.quality = shape.jpegQuality;
    options.grey = grey;
    if (shape.metadata != nullptr && shape.metadata->density) options.density = JfifDensityFor(*shape.metadata->density);
    return options;
}

class JpegCoder : public ResultCoder {
public:
    JpegCoder(const ResultShape& shape, bool grey, const ResultSink& sink)
        : width_(static_cast<std::size_t>(shape.width)), grey_(grey),
          file_(shape.width, shape.height, OptionsOf(shape, grey), sink.write) {
        // What the input carried, after the file's start (whose JFIF
        // segment has the density) and before the first row.
        if (shape.metadata != nullptr) {
            WriteJpegMetadataSegments(*shape.metadata, grey,
                                      [this](int code, const std::uint8_t* data, std::size_t size) {
                                          file_.Marker(code, data, size);
                                      });
        }
    }

    // The strip's rows copied out in the file's layout, to outlive the
    // strip until delivered: a grey strip's bytes go into a colour file as
    // R = G = B.
    OrderedWorkers::Delivery Code(const ResultStrip& strip) const override {
        const std::size_t pixels = strip.rows * width_;
        std::vector<std::uint8_t> rows;
        if (grey_ && strip.grey) {
            rows.assign(strip.pixels, strip.pixels + pixels);
        } else if (grey_) {
            rows.resize(pixels);
            for (std::size_t i = 0; i < pixels; ++i) rows[i] = strip.pixels[i * 3];
        } else if (strip.grey) {
            rows.resize(pixels * 3);
            for (std::size_t i = 0; i < pixels; ++i) rows[i * 3] = rows[i * 3 + 1] = rows[i * 3 + 2] = strip.pixels[i];
        } else {
            rows.assign(strip.pixels, strip.pixels + pixels * 3);
        }
        return [this, count = strip.rows, rows = std::move(rows)] { file_.Rows(rows.data(), count); };
    }

    void End() override { file_.End(); }

private:
    std::size_t width_;
    bool grey_;
    // Written by the deliveries alone, one at a time.
    mutable JpegWriter file_;
};

}  // namespace

std::unique_ptr<ResultCoder> MakeJpegCoder(const ResultShape& shape, bool grey, const ResultSink& sink) {
    return std::make_unique<JpegCoder>(shape, grey, sink);
}

}  // namespace kzhost
