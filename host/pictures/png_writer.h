#pragma once
// PNG files written: 8-bit grey, grey and alpha, RGB or RGBA, the rows
// coded in strips (see png_strip_coder.h) on several threads and joined
// into one zlib stream, in IDAT chunks of at most a megabyte.
#include <cstdint>

#include "host/pictures/picture_file.h"
#include "host/pictures/picture_types.h"
#include "host/pictures/png_strip_coder.h"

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

// A PNG file around its coded strips, in order: the signature and header,
// the strips' deflate data in IDAT chunks, the stream's checksum and IEND.
class PngFileWriter {
public:
    // colourType: 0 grey, 2 RGB, 4 grey and alpha, 6 RGBA.
    PngFileWriter(std::int64_t width, std::int64_t height, int colourType, const ByteSink& sink);
    void Strip(const PngStripCode& strip);
    void End();

private:
    void Chunk(const char* type, const std::uint8_t* data, std::size_t size);
    void Picture(const std::uint8_t* data, std::size_t size);
    void Flush();

    ByteSink sink_;
    std::vector<std::uint8_t> pending_;
    std::uint32_t adler_ = 1;
};

}  // namespace kzhost
