// Which format a file is, told by its first bytes, and its reader, whose
// size is checked once.
#include "host/pictures/picture_codec.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "host/pictures/bmp/bmp_reader.h"
#include "host/pictures/jpeg/jpeg_reader.h"
#include "host/pictures/png/png_format.h"
#include "host/pictures/png/png_reader.h"
#include "host/pictures/byte_reader.h"
#include "host/pictures/picture_size.h"

namespace kzhost {
namespace {

// Enough of the file's first bytes to tell its format (the PNG signature).
constexpr std::size_t kSignatureBytes = 8;

// The format's reader, its header read.
PictureReaderPtr OpenFormat(ByteReader bytes) {
    const std::uint64_t size = bytes.size();
    if (size == 0) throw PictureError(PictureFault::FileEmpty);
    const std::uint8_t* head = nullptr;
    const std::size_t have = bytes.Take(head, static_cast<std::size_t>(std::min<std::uint64_t>(size, kSignatureBytes)));
    if (const std::optional<InputFormat> format = FormatOf(head, have)) {
        bytes.Seek(0);
        switch (*format) {
        case InputFormat::Png: return OpenPng(std::move(bytes));
        case InputFormat::Jpeg: return OpenJpeg(std::move(bytes));
        case InputFormat::Bmp: return OpenBmp(std::move(bytes));
        }
    }
    if (have < kSignatureBytes && std::memcmp(head, kPngSignature, have) == 0) {
        throw PictureError(PictureFault::FileEndsInPngSignature);
    }
    throw PictureError(PictureFault::FileNotAPicture);
}

}  // namespace

std::optional<InputFormat> FormatOf(const std::uint8_t* data, std::size_t size) {
    if (LooksLikePng(data, size)) return InputFormat::Png;
    if (LooksLikeJpeg(data, size)) return InputFormat::Jpeg;
    if (LooksLikeBmp(data, size)) return InputFormat::Bmp;
    return std::nullopt;
}

PictureReaderPtr OpenPicture(const ByteSource& source, std::uint64_t size, const DecodeLimits& limits) {
    PictureReaderPtr reader = OpenFormat(ByteReader(source, size));
    const PictureInfo info = reader->Info();
    CheckPictureSize(info.width, info.height, limits);
    return reader;
}

}  // namespace kzhost
