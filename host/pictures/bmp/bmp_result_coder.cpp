// The result stream's BMP coder: each strip's rows as the file stores them,
// bottom-up, written at their place in the file; 8-bit grey or in colour.
#include <vector>

#include "host/pictures/bmp/bmp_output.h"
#include "host/pictures/bmp/bmp_writer.h"
#include "host/pictures/result_coder.h"

namespace kzhost {
namespace {

class BmpCoder : public ResultCoder {
public:
    BmpCoder(const ResultShape& shape, bool grey, const ResultSink& sink)
        : layout_(BmpLayoutFor(shape.width, shape.height, shape.alpha != nullptr, grey, shape.metadata)),
          alpha_(shape.alpha),
          writeAt_(sink.writeAt), read_(sink.read) {
        const std::vector<std::uint8_t> head = BmpHeader(layout_);
        writeAt_(0, head.data(), head.size());
    }

    OrderedWorkers::Delivery Code(const ResultStrip& strip) const override {
        const auto width = static_cast<std::size_t>(layout_.width);
        const std::uint8_t* alpha = alpha_ != nullptr ? alpha_ + static_cast<std::size_t>(strip.firstRow) * width : nullptr;
        std::vector<std::uint8_t> rows(strip.rows * static_cast<std::size_t>(layout_.stride));
        BmpRows(layout_, strip.pixels, strip.grey, alpha, strip.rows, rows.data());
        // The strip's bottom row comes first in the file.
        const std::uint64_t at = layout_.RowOffset(strip.firstRow + static_cast<std::int64_t>(strip.rows) - 1);
        return [this, at, rows = std::move(rows)] { writeAt_(at, rows.data(), rows.size()); };
    }

    // The colour profile, after the rows, when the file carries one.
    void End() override {
        if (layout_.profileBytes > 0) {
            writeAt_(layout_.ProfileOffset(), layout_.profile, static_cast<std::size_t>(layout_.profileBytes));
        }
    }

    bool ReadsBack() const override { return read_ != nullptr; }

    // A grey strip's rows as they lie in the file: a pixel's first byte is
    // its grey (the palette index of 8-bit grey, or B of B = G = R).
    void ReadBack(std::int32_t firstRow, std::size_t rows, std::uint8_t* grey) override {
        const auto width = static_cast<std::size_t>(layout_.width);
        const auto stride = static_cast<std::size_t>(layout_.stride);
        const std::size_t step = layout_.grey ? 1 : layout_.alpha ? 4 : 3;
        std::vector<std::uint8_t> row(stride);
        for (std::size_t y = 0; y < rows; ++y) {
            if (!read_(layout_.RowOffset(firstRow + static_cast<std::int64_t>(y)), row.data(), stride)) {
                throw PictureError(PictureFault::BmpWrittenUnreadable);
            }
            for (std::size_t x = 0; x < width; ++x) grey[y * width + x] = row[x * step];
        }
    }

private:
    BmpFileLayout layout_;
    const std::uint8_t* alpha_;
    std::function<void(std::uint64_t, const std::uint8_t*, std::size_t)> writeAt_;
    std::function<bool(std::uint64_t, std::uint8_t*, std::size_t)> read_;
};

}  // namespace

std::unique_ptr<ResultCoder> MakeBmpCoder(const ResultShape& shape, bool grey, const ResultSink& sink) {
    return std::make_unique<BmpCoder>(shape, grey, sink);
}

}  // namespace kzhost
