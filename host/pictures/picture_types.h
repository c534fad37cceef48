#pragma once
// What every picture format and the codec above them share: the errors, the
// formats, the limits and the callback types. Plain C++.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "host/pictures/kinded_error.h"
#include "host/pictures/picture_fault.h"

namespace kzhost {

// What is wrong with a picture file: its kind (picture_fault.h) and, as
// what(), its message in plain words and without the file's name ("the
// file ends inside the PNG chunk IDAT").
class PictureError : public KindedError<PictureFault, PictureFaultText> {
public:
    using KindedError::KindedError;
};

// A picture that may be sound but is larger than the limit or the plug-in
// interface allows.
class PictureTooLarge : public PictureError {
public:
    using PictureError::PictureError;
};

enum class InputFormat { Png, Bmp, Jpeg };
enum class OutputFormat { Png, Bmp, Jpeg };

// The JPEG quality (libjpeg's scale) that --quality takes, and the one
// written without it: high enough that an edge picture's thin lines keep
// their brightness and colour.
constexpr int kMinJpegQuality = 1;
constexpr int kMaxJpegQuality = 100;
constexpr int kDefaultJpegQuality = 92;

const char* FormatName(InputFormat format);  // "PNG", "BMP", "JPEG"

// The words every message about a picture's size uses, said here once:
// "26754 × 26754 pixels (715.8 megapixels)", UTF-8, and "715.8 megapixels".
std::string DescribePictureSize(std::int64_t width, std::int64_t height);
std::string DescribePixelCount(std::int64_t pixels);

struct PictureInfo {
    InputFormat format;
    std::int64_t width;
    std::int64_t height;
    // The decoded picture has alpha, as the header tells it (a PNG's colour
    // type or transparency chunk, a BMP's alpha mask), so that the size of
    // a result with alpha is known before the decode. A run-length BMP's
    // alpha, which only its data tells (the pixels it skips), is not known
    // here: false.
    bool alpha = false;
    // The decode turns the picture upright (a JPEG's EXIF orientation): it
    // holds the picture twice, as stored and as shown, while it turns it.
    bool turned = false;
    // The bytes of its colour profile and EXIF as the header read them or
    // gives their size (a BMP's profile, read with the pixels); a PNG's
    // EXIF after the picture data is read only by the decode: not here.
    std::uint64_t metadataBytes = 0;
};

// The most pixels a picture may have unless the caller (--max-pixels) says
// otherwise.
constexpr std::int64_t kDefaultMaxPixels = 1'000'000'000;

struct DecodeLimits {
    // Pictures with more pixels are refused before any pixel memory is taken.
    std::int64_t maxPixels = kDefaultMaxPixels;
};

// Fraction done, 0..1, of a long decode or encode; may be empty.
using ProgressFn = std::function<void(double fraction)>;
// Takes the encoded bytes in order; throws to abandon the encode.
using ByteSink = std::function<void(const std::uint8_t* data, std::size_t size)>;
// Gives exactly `size` bytes of a file from `offset` (which the caller keeps
// within the file); throws to abandon the decode.
using ByteSource = std::function<void(std::uint64_t offset, std::uint8_t* data, std::size_t size)>;
// The `size` bytes at `data` as a file, which must outlive the source.
ByteSource MemorySource(const std::uint8_t* data, std::size_t size);

}  // namespace kzhost
