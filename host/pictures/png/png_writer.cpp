/*
 * Feeds an already complete picture through the row-by-row result stream, after scanning its
 * pixels to settle between grey and colour output.
 */
#include "host/pictures/png/png_writer.h"

#include "host/pictures/result_stream.h"

namespace kzhost {

bool WritesGrey(const PictureFile& picture) {
    if (!picture.grey) return false;
    // The grey flag alone is not enough: one pixel such as (10, 10, 11) makes the file colour. A
    // flagged picture without pixels counts as grey.
    const std::vector<std::uint8_t>& p = picture.colour.pixels;
    for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
        if (p[i] != p[i + 1] || p[i] != p[i + 2]) return false;
    }
    return true;
}

void EncodePng(const PictureFile& picture, const ByteSink& sink, const ProgressFn& progress,
               const PngWriteOptions& options) {
    ResultShape shape;
    shape.format = OutputFormat::Png;
    shape.width = picture.colour.width;
    shape.height = picture.colour.height;
    // Borrowed, not copied here; an empty alpha plane becomes null, meaning opaque output.
    shape.alpha = picture.alpha.empty() ? nullptr : picture.alpha.data();
    shape.grey = WritesGrey(picture);
    ResultSink to;
    to.write = sink;
    ResultStreamOptions streamOptions;
    streamOptions.threads = options.threads;
    streamOptions.stripBytes = options.stripBytes;
    // The picture's rows are read, never written.
    ResultStream stream(shape, to, const_cast<std::uint8_t*>(picture.colour.pixels.data()), streamOptions);
    // Rows are reported top to bottom, all before Finish.
    for (std::int32_t y = 0; y < shape.height; ++y) stream.RowComplete(y);
    stream.Finish(progress);
}

}  // namespace kzhost
