#include "host/pictures/picture_encode.h"

#include "host/pictures/result_stream.h"

namespace kzhost {

std::vector<std::uint8_t> EncodePictureFile(const PictureFile& picture, OutputFormat format,
                                            const ProgressFn& progress, const EncodeOptions& options) {
    ResultShape shape;
    shape.format = format;
    shape.width = picture.colour.width;
    shape.height = picture.colour.height;
    shape.alpha = picture.alpha.empty() ? nullptr : picture.alpha.data();
    shape.metadata = &picture.metadata;
    std::vector<std::uint8_t> file;
    const ResultSink sink = MemorySink(file);
    ResultStreamOptions streamOptions;
    streamOptions.threads = options.threads;
    streamOptions.stripBytes = options.stripBytes;
    // The picture's rows are read, never written: every row is complete
    // before the stream is asked for any.
    ResultStream stream(shape, sink, const_cast<std::uint8_t*>(picture.colour.pixels.data()), streamOptions);
    for (std::int32_t y = 0; y < shape.height; ++y) stream.RowComplete(y);
    stream.Finish(progress);
    return file;
}

}  // namespace kzhost
