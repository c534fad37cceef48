#include "host/pictures/jpeg/exif_orientation.h"

#include <cstring>
#include <utility>

#include "host/pictures/picture_bytes.h"

namespace kzhost {

int ReadExifOrientation(const std::uint8_t* payload, std::size_t size) noexcept {
    static const std::uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    if (size < 14 || std::memcmp(payload, kExif, 6) != 0) return 1;
    const std::uint8_t* tiff = payload + 6;
    const std::size_t length = size - 6;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) return 1;
    auto u16 = [&](std::size_t at) { return little ? Le16(tiff + at) : Be16(tiff + at); };
    auto u32 = [&](std::size_t at) { return little ? Le32(tiff + at) : Be32(tiff + at); };
    if (u16(2) != 42) return 1;
    const std::uint64_t ifd = u32(4);
    if (ifd + 2 > length) return 1;
    const std::uint32_t entries = u16(static_cast<std::size_t>(ifd));
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint64_t entry = ifd + 2 + static_cast<std::uint64_t>(i) * 12;
        if (entry + 12 > length) return 1;
        const auto at = static_cast<std::size_t>(entry);
        if (u16(at) != 0x0112) continue;
        if (u16(at + 2) != 3 || u32(at + 4) != 1) return 1;  // one SHORT
        const std::uint32_t value = u16(at + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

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
    picture.colour = std::move(out);
}

}  // namespace kzhost
