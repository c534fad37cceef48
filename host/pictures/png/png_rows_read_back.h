#pragma once
// The rows of a PNG being written, read back from its picture data so far
// (the zlib stream without its end) from the first row on: inflated and
// unfiltered as the reader does. A grey result started again in colour
// takes its grey rows from here, not from rows it kept. Plain C++.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/pictures/png/png_inflate.h"

namespace kzhost {

class PngRowsReadBack {
public:
    // `length` bytes a row, `bpp` bytes a pixel, as the file has them.
    PngRowsReadBack(StreamPieces pieces, std::size_t length, std::size_t bpp);

    // The next row, valid until the next call. Throws an InflateError, or a
    // PictureError for a filter type that PNG has not.
    const std::uint8_t* Next();

private:
    std::unique_ptr<PngInflater> inflater_;
    std::size_t length_, bpp_;
    std::vector<std::uint8_t> prior_, row_;
};

}  // namespace kzhost
