#pragma once
// PNG files written on zlib: 8-bit grey, grey and alpha, RGB or RGBA, the
// rows compressed in strips on several threads into one zlib stream.
#include <cstdint>

#include "host/pictures/picture_file.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

enum class PngRowFilter { None, Sub, Up, Average, Paeth, Adaptive };

// How the rows are compressed. The strips depend on the picture alone, so
// the file is the same whatever the number of threads.
struct PngWriteOptions {
    int level = 3;
    int strategy = 0;  // Z_DEFAULT_STRATEGY
    PngRowFilter filter = PngRowFilter::Adaptive;
    std::uint64_t stripBytes = 1 << 20;  // filtered bytes per strip, rounded to whole rows
    int threads = 0;                     // 0: the machine's cores, capped
};

void EncodePng(const PictureFile& picture, const ByteSink& sink, const ProgressFn& progress,
               const PngWriteOptions& options = {});

// True when the picture would be written as greyscale.
bool WritesGrey(const PictureFile& picture);

}  // namespace kzhost
