#pragma once
// A whole picture encoded as a file: every row through the result stream
// (result_stream.h), as a run's result goes, so that there is one encoder.
// Plain C++.
#include <cstdint>
#include <vector>

#include "host/pictures/picture_file.h"
#include "host/pictures/picture_types.h"
#include "host/pictures/result_shape.h"

namespace kzhost {

// The strips depend on the picture alone, so the file is the same whatever
// the number of threads.
struct EncodeOptions {
    int threads = 1;
    std::uint64_t stripBytes = kDefaultStripBytes;  // result bytes per strip, rounded to whole rows
};

// `picture` as a file of `format`: greyscale when every colour pixel is
// grey (R = G = B; a BMP with alpha stays 32-bit), with alpha when
// `picture.alpha` is not empty.
// Throws a PictureError when the format cannot hold the picture.
std::vector<std::uint8_t> EncodePictureFile(const PictureFile& picture, OutputFormat format,
                                            const ProgressFn& progress = {}, const EncodeOptions& options = {});

}  // namespace kzhost
