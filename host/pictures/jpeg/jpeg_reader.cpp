#include "host/pictures/jpeg/jpeg_reader.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/pictures/exif_block.h"
#include "host/pictures/first_touch.h"
#include "host/pictures/jpeg/exif_orientation.h"
#include "host/pictures/jpeg/jpeg_session.h"

namespace kzhost {
namespace {

// The orientation turns the stored picture: into a second one, as shown.
bool Turned(const JpegHeader& header) { return header.orientation > 1 && header.orientation <= 8; }

PictureInfo Shown(const JpegHeader& header) {
    const bool swap = OrientationSwapsSides(header.orientation);
    PictureInfo info{InputFormat::Jpeg, swap ? header.height : header.width, swap ? header.width : header.height, false};
    info.turned = Turned(header);
    info.metadataBytes = header.metadata.iccProfile.size() + header.metadata.exif.size();
    return info;
}

// Adobe's CMYK JPEGs, the ones in use, store the inks inverted (255 no
// ink); each ink takes its share of the light, rounded down, as
// ImageMagick converts.
void CmykToRgb(const std::uint8_t* cmyk, std::uint8_t* rgb, std::int32_t width) {
    for (std::int32_t x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        for (int c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint8_t>(cmyk[c] * cmyk[3] / 255);
    }
}

class Reader final : public PictureReader {
public:
    explicit Reader(ByteReader bytes)
        : bytes_(std::move(bytes)), session_(bytes_), header_(session_.ReadHeader()), info_(Shown(header_)) {}
    PictureInfo Info() const override { return info_; }
    void DecodeInto(PictureFile& picture, const ProgressFn& progress, const RowsReadyFn& rowsReady) override;

private:
    ByteReader bytes_;
    JpegSession session_;  // reads bytes_ on from the first scan
    JpegHeader header_;
    PictureInfo info_;  // kept: the decode takes the header's metadata
};

void Reader::DecodeInto(PictureFile& picture, const ProgressFn& progress, const RowsReadyFn& rowsReady) {
    const JpegHeader& header = header_;
    if (header.width * header.height > kMaxJpegPixels) {
        throw PictureError(PictureFault::JpegAboveDecoderPixels,
                           {{"size", DescribePictureSize(header.width, header.height)}});
    }
    const std::uint64_t size = bytes_.size();
    // Each 8 x 8 block of each component takes at least one bit of Huffman
    // code in some scan: a frame that claims more blocks than the file has
    // bits is a header that lies, refused before its memory is taken. An
    // arithmetic coder codes a block of likely values in a small fraction
    // of a bit and may leave the zero bytes at a scan's end out: a few
    // bytes can hold a large blank picture, so its size tells nothing and
    // only the pixel limits hold it.
    if (!header.arithmetic && header.blocks / 8 > size) {
        throw PictureError(PictureFault::JpegDataFarTooShort,
                           {{"size", DescribePictureSize(header.width, header.height)}});
    }
    session_.CheckScans();
    // libjpeg writes every row, or the decode throws the picture away.
    picture.colour = Picture::Unwritten(static_cast<std::int32_t>(header.width), static_cast<std::int32_t>(header.height));
    picture.grey = header.components == 1;
    // Its pages taken on the processors that wait for the decode anyway.
    TouchInParallel(picture.colour.pixels.data(), picture.colour.pixels.size(), touchThreads_);
    // The result is upright: its EXIF says so, and its density follows the
    // turn. Told with the first rows, as the result's file starts with them.
    picture.metadata = std::move(header_.metadata);  // decoded once
    picture.warnings = header.warnings;
    // No thumbnail either: it shows the input. The block was checked with
    // the header, so it stays.
    PrepareExifForResult(picture.metadata.exif, header.orientation);
    if (OrientationSwapsSides(header.orientation) && picture.metadata.density) {
        std::swap(picture.metadata.density->x, picture.metadata.density->y);
    }
    if (progress) progress(0.0);
    // Rows from the top are final as they come, unless the orientation
    // turns the picture: then in the memory of the turned picture, at the end.
    const bool turned = Turned(header);
    if (rowsReady && !turned) rowsReady(picture, 0);
    session_.Start();
    // Rows straight into the picture (RGB), or through a CMYK strip.
    const bool cmyk = header.components == 4;
    const std::int32_t width = picture.colour.width, height = picture.colour.height;
    constexpr std::int32_t kStrip = 16;
    std::vector<std::uint8_t> cmykRows(cmyk ? static_cast<std::size_t>(width) * 4 * kStrip : 0);
    std::uint8_t* rows[kStrip];
    std::int32_t reported = 0;
    for (std::int32_t y = 0; y < height;) {
        const std::int32_t count = std::min(kStrip, height - y);
        for (std::int32_t i = 0; i < count; ++i) {
            rows[i] = cmyk ? cmykRows.data() + static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(i)
                           : picture.colour.row(y + i);
        }
        session_.ReadRows(rows, count);
        if (cmyk) {
            for (std::int32_t i = 0; i < count; ++i) CmykToRgb(rows[i], picture.colour.row(y + i), width);
        }
        y += count;
        if (rowsReady && !turned) rowsReady(picture, y);
        if (progress && y - reported >= 64) {
            reported = y;
            progress(static_cast<double>(y) / static_cast<double>(height));
        }
    }
    session_.Finish();
    ApplyOrientation(picture, header.orientation);
    if (rowsReady && turned) rowsReady(picture, picture.colour.height);
    if (progress) progress(1.0);
}

}  // namespace

bool LooksLikeJpeg(const std::uint8_t* data, std::size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

PictureReaderPtr OpenJpeg(ByteReader bytes) { return std::make_unique<Reader>(std::move(bytes)); }

}  // namespace kzhost
