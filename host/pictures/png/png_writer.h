#pragma once
// PNG files written from a whole picture: 8-bit grey, grey and alpha, RGB or
// RGBA, through the result stream (result_stream.h), whose strips are coded
// on several threads and framed by PngFileWriter (png_file_writer.h).
#include <cstdint>

#include "host/pictures/picture_file.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

// The strips depend on the picture alone, so the file is the same whatever
// the number of threads.
struct PngWriteOptions {
    std::uint64_t stripBytes = 1 << 20;  // result bytes per strip, rounded to whole rows
    int threads = 1;
};

void EncodePng(const PictureFile& picture, const ByteSink& sink, const ProgressFn& progress,
               const PngWriteOptions& options = {});

// True when the picture would be written as greyscale.
bool WritesGrey(const PictureFile& picture);

}  // namespace kzhost
