/*
 * Inflates one filtered row per call and unfilters it against the row before, which two swapped
 * buffers keep at hand.
 */
#include "host/pictures/png/png_rows_read_back.h"

#include <string>
#include <utility>

#include "host/pictures/png/png_format.h"
#include "host/pictures/png/png_row_filter.h"

namespace kzhost {

PngRowsReadBack::PngRowsReadBack(StreamPieces pieces, std::size_t length, std::size_t bpp)
    : inflater_(std::make_unique<PngInflater>(std::move(pieces))), length_(length), bpp_(bpp),
      prior_(length, 0), row_(length, 0) {}

const std::uint8_t* PngRowsReadBack::Next() {
    const std::uint8_t* in = inflater_->Take(1 + length_);
    // Checked before the cast, since the scalar switch would write nothing for an unknown type.
    if (in[0] >= kPngFilterTypes) throw PictureError(PictureFault::PngWrittenRowFilter, {{"filter", int{in[0]}}});
    UnfilterPngRow(static_cast<PngFilterType>(in[0]), in + 1, prior_.data(), row_.data(), length_, bpp_);
    // The finished row becomes the next call's prior, hence prior_ is returned.
    std::swap(prior_, row_);
    return prior_.data();
}

}  // namespace kzhost
