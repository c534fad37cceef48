// The result stream's PNG coder: each strip in the file's sample layout,
// filtered against the row above it and compressed on its own, the pieces
// joined into the file's one zlib stream in order.
#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "host/pictures/png/png_file_writer.h"
#include "host/pictures/png/png_metadata_chunks.h"
#include "host/pictures/png/png_output.h"
#include "host/pictures/png/png_rows_read_back.h"
#include "host/pictures/png/png_samples.h"
#include "host/pictures/png/png_strip_coder.h"
#include "host/pictures/result_coder.h"

namespace kzhost {
namespace {

class PngCoder : public ResultCoder {
public:
    PngCoder(const ResultShape& shape, bool grey, const ResultSink& sink)
        : width_(static_cast<std::size_t>(shape.width)), alpha_(shape.alpha), grey_(grey),
          channels_(PngChannelsOf(grey, shape.alpha != nullptr)),
          file_(shape.width, shape.height, PngColourTypeOf(grey, shape.alpha != nullptr), sink.write),
          read_(sink.read) {
        // What the input carried, here where the file's colour type is known.
        if (shape.metadata != nullptr) {
            WritePngMetadataChunks(*shape.metadata, PngColourTypeOf(grey, shape.alpha != nullptr),
                                   [this](const char* type, const std::uint8_t* data, std::size_t size) {
                                       file_.Chunk(type, data, size);
                                   });
        }
    }

    OrderedWorkers::Delivery Code(const ResultStrip& strip) const override {
        const std::size_t inBytes = width_ * (strip.grey ? 1 : 3);
        const std::size_t length = width_ * channels_;
        const std::uint8_t* alpha = alpha_ != nullptr ? alpha_ + static_cast<std::size_t>(strip.firstRow) * width_ : nullptr;
        std::vector<const std::uint8_t*> rows(strip.rows);
        std::vector<std::uint8_t> layout;  // the rows rearranged, where the file's layout is not the strip's
        std::vector<std::uint8_t> aboveLayout;
        const std::uint8_t* above = strip.above;
        auto samples = [&](const std::uint8_t* in, const std::uint8_t* a, std::uint8_t* out) {
            if (strip.grey) {
                PngSamplesOfGrey(in, a, width_, grey_, out);
            } else {
                PngSamples(in, a, width_, grey_, out);
            }
        };
        if (alpha == nullptr && strip.grey == grey_) {
            for (std::size_t i = 0; i < strip.rows; ++i) rows[i] = strip.pixels + i * inBytes;
        } else {
            layout.resize(strip.rows * length);
            for (std::size_t i = 0; i < strip.rows; ++i) {
                samples(strip.pixels + i * inBytes, alpha != nullptr ? alpha + i * width_ : nullptr, layout.data() + i * length);
                rows[i] = layout.data() + i * length;
            }
            if (above != nullptr) {
                aboveLayout.resize(length);
                samples(above, alpha != nullptr ? alpha - width_ : nullptr, aboveLayout.data());
                above = aboveLayout.data();
            }
        }
        const PngStripRows pngRows = {rows.data(), strip.rows, above, length, channels_};
        const std::thread::id worker = std::this_thread::get_id();
        PngStripScratch scratch = TakeScratch(worker);
        PngStripCode code = CodePngStrip(pngRows, strip.last, scratch);
        GiveScratch(worker, std::move(scratch));
        return [this, worker, code = std::move(code)]() mutable {
            file_.Strip(code);
            PngStripScratch written;
            written.deflate = std::move(code.deflate);
            GiveScratch(worker, std::move(written));
        };
    }

    void End() override { file_.End(); }

    bool ReadsBack() const override { return grey_ && read_ != nullptr; }

    // The rows come in order from the first, inflated from the IDAT chunks
    // in the file and then the picture data not yet written.
    void ReadBack(std::int32_t, std::size_t rows, std::uint8_t* grey) override {
        if (!readBack_) {
            readBack_ = std::make_unique<PngRowsReadBack>(
                [this](const std::uint8_t*& data) -> std::size_t {
                    const auto& written = file_.written();
                    if (nextPiece_ < written.size()) {
                        const PngFileWriter::Piece piece = written[nextPiece_++];
                        piece_.resize(piece.size);
                        if (!read_(piece.offset, piece_.data(), piece.size)) {
                            throw PictureError(PictureFault::PngWrittenUnreadable);
                        }
                        data = piece_.data();
                        return piece.size;
                    }
                    if (nextPiece_++ == written.size()) {
                        data = file_.pending().data();
                        return file_.pending().size();
                    }
                    return 0;
                },
                width_ * channels_, channels_);
        }
        for (std::size_t y = 0; y < rows; ++y) {
            const std::uint8_t* row = readBack_->Next();
            std::uint8_t* out = grey + y * width_;
            if (channels_ == 1) {
                std::copy(row, row + width_, out);
            } else {
                for (std::size_t x = 0; x < width_; ++x) out[x] = row[x * channels_];
            }
        }
    }

private:
    // The room of the strips a worker coded before, kept for its next
    // strip: memory already touched, and in that processor's cache (another
    // worker's room, from another cache, was slower on 8 cores).
    PngStripScratch TakeScratch(std::thread::id worker) const {
        const std::lock_guard<std::mutex> lock(spareLock_);
        for (Spare& spare : spare_) {
            if (spare.worker == worker) return std::move(spare.scratch);
        }
        return {};
    }
    // A room in two parts (the filtered rows, then the deflate once
    // written), each given back on its own.
    void GiveScratch(std::thread::id worker, PngStripScratch scratch) const {
        const std::lock_guard<std::mutex> lock(spareLock_);
        for (Spare& spare : spare_) {
            if (spare.worker != worker) continue;
            if (scratch.filtered.capacity() != 0) spare.scratch.filtered = std::move(scratch.filtered);
            if (scratch.deflate.capacity() != 0) spare.scratch.deflate = std::move(scratch.deflate);
            return;
        }
        spare_.push_back({worker, std::move(scratch)});
    }

    std::size_t width_;
    const std::uint8_t* alpha_;
    bool grey_;
    std::size_t channels_;
    // Written by the deliveries alone, one at a time.
    mutable PngFileWriter file_;
    std::function<bool(std::uint64_t, std::uint8_t*, std::size_t)> read_;
    // Reading the file back (a restart in colour): the IDAT chunk next, and
    // the one read.
    std::unique_ptr<PngRowsReadBack> readBack_;
    std::size_t nextPiece_ = 0;
    std::vector<std::uint8_t> piece_;
    struct Spare {
        std::thread::id worker;
        PngStripScratch scratch;
    };
    mutable std::mutex spareLock_;
    mutable std::vector<Spare> spare_;
};

}  // namespace

void CheckPngSize(std::int64_t width, std::int64_t height, bool /*alpha*/) {
    if (width > kMaxPngSide || height > kMaxPngSide) {
        throw PictureError(PictureFault::PngSideTooLarge,
                           {{"most", kMaxPngSide}, {"size", DescribePictureSize(width, height)}});
    }
}

std::unique_ptr<ResultCoder> MakePngCoder(const ResultShape& shape, bool grey, const ResultSink& sink) {
    return std::make_unique<PngCoder>(shape, grey, sink);
}

}  // namespace kzhost
