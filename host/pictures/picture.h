#pragma once
// A picture as the plug-in sees it: rows of three bytes per pixel, packed,
// row 0 first, in the byte order of the file (R, G, B).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "host/pictures/pixel_bytes.h"

namespace kzhost {

struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    PixelBytes pixels;  // width * height * 3 bytes

    // Every pixel black.
    static Picture Blank(std::int32_t width, std::int32_t height) {
        Picture picture = Unwritten(width, height);
        if (!picture.pixels.empty()) std::memset(picture.pixels.data(), 0, picture.pixels.size());
        return picture;
    }
    // The pixels not written yet: for a decoder that writes each byte before
    // any is read, and gives the picture to no one unless it wrote them all.
    static Picture Unwritten(std::int32_t width, std::int32_t height) {
        Picture picture;
        picture.width = width;
        picture.height = height;
        picture.pixels = PixelBytes::Unwritten(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        return picture;
    }
    std::size_t rowBytes() const { return static_cast<std::size_t>(width) * 3; }
    std::uint8_t* row(std::int32_t index) { return pixels.data() + rowBytes() * static_cast<std::size_t>(index); }
    const std::uint8_t* row(std::int32_t index) const {
        return pixels.data() + rowBytes() * static_cast<std::size_t>(index);
    }
};

}  // namespace kzhost
