#pragma once
// A result's R, G, B (and alpha) as the samples of PNG's 8-bit colour
// types: grey (R alone), grey and alpha, RGB, RGBA. Plain C++.
#include <cstddef>
#include <cstdint>

#include "host/pictures/png/png_format.h"

namespace kzhost {

constexpr PngColourType PngColourTypeOf(bool grey, bool alpha) {
    return grey ? (alpha ? kPngGreyAlpha : kPngGrey) : (alpha ? kPngRgba : kPngRgb);
}
constexpr std::size_t PngChannelsOf(bool grey, bool alpha) { return (grey ? 1 : 3) + (alpha ? 1 : 0); }

// One row of `width` pixels: `rgb` 3 bytes a pixel, `alpha` one (or
// nullptr), into `out`, PngChannelsOf(grey, alpha) bytes a pixel.
void PngSamples(const std::uint8_t* rgb, const std::uint8_t* alpha, std::size_t width, bool grey, std::uint8_t* out);
// The same from a grey row, one byte a pixel (R = G = B).
void PngSamplesOfGrey(const std::uint8_t* grey, const std::uint8_t* alpha, std::size_t width, bool greyFile,
                      std::uint8_t* out);

}  // namespace kzhost
