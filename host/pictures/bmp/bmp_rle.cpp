#include "host/pictures/bmp/bmp_rle.h"

#include <cstddef>

#include "host/pictures/picture_types.h"

namespace kzhost {
namespace {


// The index of pixel `i` of an absolute run: RLE8 one byte a pixel, RLE4
// the high nibble first.
inline std::uint8_t RunIndex(const std::uint8_t* bytes, std::size_t i, int bits) {
    if (bits == 8) return bytes[i];
    return static_cast<std::uint8_t>(i % 2 == 0 ? bytes[i / 2] >> 4 : bytes[i / 2] & 15);
}

// The next `count` bytes of the data, which must be in the file.
void ReadData(ByteReader& bytes, std::uint8_t* out, std::size_t count) {
    if (bytes.size() - bytes.offset() < count) throw PictureError(PictureFault::BmpRunLengthEnds);
    bytes.Read(out, count);
}

}  // namespace

void DecodeBmpRle(ByteReader& bytes, int bits, std::int64_t width, std::int64_t height,
                  const std::function<void(std::int64_t, std::int64_t, std::uint8_t)>& pixel,
                  const std::function<void(std::int64_t)>& rowDone) {
    std::int64_t x = 0, y = 0;
    auto room = [&](std::int64_t count) {
        if (y >= height) throw PictureError(PictureFault::BmpRunPastPicture);
        if (count > width - x) throw PictureError(PictureFault::BmpRunPastRow);
    };
    std::uint8_t run[256];  // an absolute run's bytes, padded: at most 255 pixels
    for (;;) {
        std::uint8_t pair[2];
        ReadData(bytes, pair, 2);
        const std::uint8_t count = pair[0], value = pair[1];
        if (count > 0) {
            // A run: `count` pixels of one byte (RLE4: its two nibbles in turn).
            room(count);
            const auto first = static_cast<std::uint8_t>(bits == 8 ? value : value >> 4);
            const auto second = static_cast<std::uint8_t>(bits == 8 ? value : value & 15);
            for (std::int64_t i = 0; i < count; ++i) pixel(x + i, y, i % 2 == 0 ? first : second);
            x += count;
        } else if (value == 0) {  // end of line
            if (y >= height) throw PictureError(PictureFault::BmpRunPastPicture);
            x = 0;
            rowDone(++y);
        } else if (value == 1) {  // end of picture
            return;
        } else if (value == 2) {  // delta: right and up
            ReadData(bytes, pair, 2);
            const std::int64_t dx = pair[0], dy = pair[1];
            if (x + dx > width) throw PictureError(PictureFault::BmpRunPastRow);
            if (y + dy > height || (y + dy == height && x + dx > 0 && dy > 0)) throw PictureError(PictureFault::BmpRunPastPicture);
            if (dy > 0) rowDone(y + dy);
            x += dx;
            y += dy;
        } else {  // an absolute run of `value` pixels, padded to 16 bits
            const std::size_t length = bits == 8 ? value : (value + 1u) / 2;
            ReadData(bytes, run, (length + 1) / 2 * 2);
            room(value);
            for (std::size_t i = 0; i < value; ++i) pixel(x + static_cast<std::int64_t>(i), y, RunIndex(run, i, bits));
            x += value;
        }
    }
}

}  // namespace kzhost
