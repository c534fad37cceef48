// Which format a file is, told by its first bytes, and its reader; the
// encoders of the results.
#include "host/pictures/picture_codec.h"

#include <cstring>

#include "host/pictures/bmp/bmp_reader.h"
#include "host/pictures/jpeg/jpeg_reader.h"
#include "host/pictures/png/png_format.h"
#include "host/pictures/png/png_reader.h"

namespace kzhost {
namespace {

// The format's reader, its header read.
PictureReaderPtr pc_Open(const std::uint8_t* data, std::size_t size) {
    if (size == 0) throw PictureError("the file is empty");
    if (const std::optional<InputFormat> format = FormatOf(data, size)) {
        switch (*format) {
        case InputFormat::Png: return OpenPng(data, size);
        case InputFormat::Jpeg: return OpenJpeg(data, size);
        case InputFormat::Bmp: return OpenBmp(data, size);
        }
    }
    if (size < 8 && std::memcmp(data, kPngSignature, size) == 0) {
        throw PictureError("the file ends inside the PNG signature");
    }
    throw PictureError("the file is not a PNG, BMP or JPEG picture");
}

}  // namespace

std::optional<InputFormat> FormatOf(const std::uint8_t* data, std::size_t size) {
    if (LooksLikePng(data, size)) return InputFormat::Png;
    if (LooksLikeJpeg(data, size)) return InputFormat::Jpeg;
    if (LooksLikeBmp(data, size)) return InputFormat::Bmp;
    return std::nullopt;
}

PictureInfo ReadPictureInfo(const std::uint8_t* data, std::size_t size) { return pc_Open(data, size)->Info(); }

PictureFile DecodePictureFile(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits,
                              const ProgressFn& progress) {
    return pc_Open(data, size)->Decode(limits, progress);
}

PictureFile DecodePngFile(const ByteSource& source, std::uint64_t size, const DecodeLimits& limits,
                          const ProgressFn& progress) {
    return OpenPng(source, size)->Decode(limits, progress);
}

}  // namespace kzhost
