#pragma once
// Picture files in memory: which format a file is, its size from the header
// alone, the whole decode with every check a broken file needs, and the
// encoders of the results. Plain C++; the files themselves are read and
// written elsewhere, and the caller puts the file's name to a PictureError.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "host/picture_file.h"

namespace kzhost {

// What is wrong with a picture file, in plain words and without the file's
// name ("the file ends inside the PNG chunk IDAT").
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A picture that may be sound but is larger than the limit or the plug-in
// interface allows.
class PictureTooLarge : public PictureError {
public:
    using PictureError::PictureError;
};

enum class InputFormat { Png, Bmp, Jpeg };
enum class OutputFormat { Png, Bmp };

const char* FormatName(InputFormat format);  // "PNG", "BMP", "JPEG"

struct PictureInfo {
    InputFormat format;
    std::int64_t width;
    std::int64_t height;
};

struct DecodeLimits {
    // Pictures with more pixels are refused before any pixel memory is taken.
    std::int64_t maxPixels = 1'000'000'000;
};

// Fraction done, 0..1, of a long decode or encode; may be empty.
using ProgressFn = std::function<void(double fraction)>;
// Takes the encoded bytes in order; throws to abandon the encode.
using ByteSink = std::function<void(const std::uint8_t* data, std::size_t size)>;

// The format, told by the content (never by the name), and the size, from
// the header alone. Throws a PictureError for a file of no accepted format
// or a broken header.
PictureInfo ReadPictureInfo(const std::uint8_t* data, std::size_t size);

// The whole picture. The size is checked against `limits` and against what
// the plug-in interface takes before pixel memory is allocated; a broken,
// truncated or inconsistent file throws a PictureError, never a picture
// with made-up pixels.
PictureFile DecodePictureFile(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits,
                              const ProgressFn& progress = {});

// `picture` as a file of `format`, into `sink`: greyscale when
// `picture.grey` and every colour pixel is grey, with alpha when
// `picture.alpha` is not empty. Throws a PictureError when the format cannot
// hold the picture.
void EncodePictureFile(const PictureFile& picture, OutputFormat format, const ByteSink& sink,
                       const ProgressFn& progress = {});

}  // namespace kzhost
