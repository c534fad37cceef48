#pragma once
// What the contour filter makes of a whole picture, written straight from
// the formula over the picture in two dimensions: no row streaming, no padded
// rows, no weight table. A neighbour outside the picture is the nearest edge
// pixel (rows clamp in y, columns in x). Plain C++ for native and Windows
// tests alike.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace contour_reference {

// Three bytes per pixel, rows packed one after the other.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;

    int At(int x, int y, int c) const {
        x = x < 0 ? 0 : x >= width ? width - 1 : x;
        y = y < 0 ? 0 : y >= height ? height - 1 : y;
        return bytes[(static_cast<std::size_t>(y) * width + x) * 3 + c];
    }
};

// direction 0: 2 x (above + below + left + right) - 8 x pixel; any other
// direction the negation. Clamped to 0..255; then, with achromatic, every
// pixel becomes the truncated mean of its three bytes.
inline Picture Contour(const Picture& source, int direction, bool achromatic) {
    Picture result = source;
    const int sign = direction == 0 ? 1 : -1;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            int filtered[3];
            for (int c = 0; c < 3; ++c) {
                const int around = source.At(x, y - 1, c) + source.At(x, y + 1, c) +
                                   source.At(x - 1, y, c) + source.At(x + 1, y, c);
                const int value = sign * (2 * around - 8 * source.At(x, y, c));
                filtered[c] = value < 0 ? 0 : value > 255 ? 255 : value;
            }
            if (achromatic) {
                const int grey = (filtered[0] + filtered[1] + filtered[2]) / 3;
                filtered[0] = filtered[1] = filtered[2] = grey;
            }
            std::uint8_t* pixel = &result.bytes[(static_cast<std::size_t>(y) * source.width + x) * 3];
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(filtered[c]);
        }
    }
    return result;
}

}  // namespace contour_reference
