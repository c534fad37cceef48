/*
 * Turns a picture upright by walking the output pixel by pixel and fetching the stored pixel that
 * belongs there, 3 bytes each, from rows that lie without gaps.
 */
#include "host/pictures/jpeg/exif_orientation.h"

#include <cstring>
#include <utility>


namespace kzhost {

void ApplyOrientation(PictureFile& picture, int orientation) {
    if (orientation <= 1 || orientation > 8) return;
    const Picture& in = picture.colour;
    const std::int64_t w = in.width, h = in.height;
    const bool swap = OrientationSwapsSides(orientation);
    // Every pixel of `out` is written below.
    Picture out = Picture::Unwritten(static_cast<std::int32_t>(swap ? h : w), static_cast<std::int32_t>(swap ? w : h));
    const std::int64_t ow = out.width, oh = out.height;
    for (std::int64_t y = 0; y < oh; ++y) {
        std::uint8_t* row = out.row(static_cast<std::int32_t>(y));
        for (std::int64_t x = 0; x < ow; ++x) {
            // The stored pixel that is shown at (x, y).
            std::int64_t sx = x, sy = y;
            // For 6 with w = 4 and h = 3 the output is 3 wide and 4 high: its (0, 0) comes from
            // stored (0, 2) and its (2, 0) from stored (0, 0).
            switch (orientation) {
                case 2: sx = w - 1 - x; break;
                case 3: sx = w - 1 - x; sy = h - 1 - y; break;
                case 4: sy = h - 1 - y; break;
                case 5: sx = y; sy = x; break;
                case 6: sx = y; sy = h - 1 - x; break;
                case 7: sx = w - 1 - y; sy = h - 1 - x; break;
                case 8: sx = w - 1 - y; sy = x; break;
            }
            std::memcpy(row + x * 3, in.pixels.data() + (sy * w + sx) * 3, 3);
        }
    }
    // `in` refers to this same picture, so it is replaced only once the last pixel has been read.
    picture.colour = std::move(out);
}

}  // namespace kzhost
