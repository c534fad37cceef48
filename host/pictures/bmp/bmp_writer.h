#pragma once
// BMP files written: 24-bit, 32-bit with alpha, or 8-bit with a grey
// palette for a grey result without alpha; rows bottom-up, with the
// resolution and, in a V5 header, the colour profile when given. The
// layout is known from the size alone, so that a result too large for BMP
// is refused before any work, and rows can be placed as they are made (the
// result stream's BMP coder, bmp_result_coder.cpp, places them).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/pictures/picture_metadata.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

struct BmpFileLayout {
    std::int64_t width = 0, height = 0;
    bool alpha = false;
    bool grey = false;              // 8 bits a pixel, the palette 256 greys
    std::uint64_t headerBytes = 0;  // file and info headers (and palette): where row data starts
    std::uint32_t infoBytes = 40;   // 40; 108 for alpha's masks; 124 with a colour space of its own
    std::uint32_t xPerMetre = 2835, yPerMetre = 2835;  // 72 dpi unless the picture says
    // A V5 header's: the colour profile embedded after the rows (kept by
    // the caller until the file is complete), else sRGB with PNG's intent,
    // else neither.
    const std::uint8_t* profile = nullptr;
    std::uint64_t profileBytes = 0;
    std::optional<std::uint8_t> srgbIntent;
    std::uint64_t stride = 0;       // bytes per row, padded to 4
    std::uint64_t fileBytes = 0;
    // Where the picture's row y (0 the top row) lies in the file.
    std::uint64_t RowOffset(std::int64_t y) const {
        return headerBytes + static_cast<std::uint64_t>(height - 1 - y) * stride;
    }
    // Where the profile lies: after the rows, where readers that take the
    // rows to follow the header find them.
    std::uint64_t ProfileOffset() const { return headerBytes + stride * static_cast<std::uint64_t>(height); }
};

// Throws a PictureError when a BMP file cannot hold the picture (4 GB).
// `grey` is taken without alpha alone (8 bits hold no alpha). With
// `metadata`: its resolution in pixels per metre, and its RGB colour
// profile (or sRGB) in a V5 header, the profile after the rows (written by
// the caller: BmpHeader holds the headers alone); a profile that would take
// the file past 4 GB is left out.
BmpFileLayout BmpLayoutFor(std::int64_t width, std::int64_t height, bool alpha, bool grey = false,
                           const PictureMetadata* metadata = nullptr);
// The headers, and for a grey layout its palette.
std::vector<std::uint8_t> BmpHeader(const BmpFileLayout& layout);
// One row as the file stores it, padding included: `pixels` R, G, B, or
// one byte a pixel where `greyPixels` (R = G = B), and alpha.
void BmpRow(const BmpFileLayout& layout, const std::uint8_t* pixels, bool greyPixels, const std::uint8_t* alpha,
            std::uint8_t* out);
// `count` rows from the top down (`pixels` and `alpha` one row after
// another) as the file stores them: bottom-up, `count` strides into `out`.
void BmpRows(const BmpFileLayout& layout, const std::uint8_t* pixels, bool greyPixels, const std::uint8_t* alpha,
             std::size_t count, std::uint8_t* out);

}  // namespace kzhost
