// Which format a file is, told by its first bytes, and the size checks
// before any format's decoder takes pixel memory.
#include "host/pictures/picture_codec.h"

#include <cstring>

#include "host/pictures/bmp_reader.h"
#include "host/pictures/bmp_writer.h"
#include "host/pictures/jpeg_reader.h"
#include "host/pictures/picture_size.h"
#include "host/pictures/png_reader.h"
#include "host/pictures/png_writer.h"

namespace kzhost {

const char* FormatName(InputFormat format) {
    switch (format) {
        case InputFormat::Png: return "PNG";
        case InputFormat::Bmp: return "BMP";
        case InputFormat::Jpeg: return "JPEG";
    }
    return "?";
}

std::optional<InputFormat> FormatOf(const std::uint8_t* data, std::size_t size) {
    if (LooksLikePng(data, size)) return InputFormat::Png;
    if (LooksLikeJpeg(data, size)) return InputFormat::Jpeg;
    if (LooksLikeBmp(data, size)) return InputFormat::Bmp;
    return std::nullopt;
}

PictureInfo ReadPictureInfo(const std::uint8_t* data, std::size_t size) {
    if (size == 0) throw PictureError("the file is empty");
    if (LooksLikePng(data, size)) return ReadPngInfo(data, size);
    if (size < 8 && std::memcmp(data, kPngSignature, size) == 0) {
        throw PictureError("the file ends inside the PNG signature");
    }
    if (LooksLikeJpeg(data, size)) return ReadJpegInfo(data, size);
    if (LooksLikeBmp(data, size)) return ReadBmpInfo(data, size);
    throw PictureError("the file is not a PNG, BMP or JPEG picture");
}

PictureFile DecodePictureFile(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits,
                              const ProgressFn& progress) {
    // A JPEG's size comes from libjpeg's own header read, the one its decode goes on from.
    if (LooksLikeJpeg(data, size)) return DecodeJpeg(data, size, limits, progress);
    const PictureInfo info = ReadPictureInfo(data, size);
    CheckPictureSize(info.width, info.height, limits);
    switch (info.format) {
        case InputFormat::Png: return DecodePng(data, size, progress);
        case InputFormat::Bmp: return DecodeBmp(data, size, progress);
        case InputFormat::Jpeg: break;
    }
    throw PictureError("the file is not a PNG, BMP or JPEG picture");
}

void EncodePictureFile(const PictureFile& picture, OutputFormat format, const ByteSink& sink,
                       const ProgressFn& progress, int threads) {
    if (format == OutputFormat::Bmp) {
        EncodeBmp(picture, sink, progress);
    } else {
        PngWriteOptions options;
        options.threads = threads;
        EncodePng(picture, sink, progress, options);
    }
}

}  // namespace kzhost
