/*
 * Encodes a whole picture as BMP and hands it to a sink in file order, so nothing has to seek
 * back. The size is checked before the first byte goes out, so a picture that is refused leaves
 * the sink untouched. The headers follow as one piece, then the rows from the bottom up, each
 * built in a single reused buffer.
 */
#include "host/pictures/bmp_writer.h"

#include <cstring>
#include <string>
#include <vector>

#include "host/pictures/picture_bytes.h"
#include "host/pictures/picture_size.h"

namespace kzhost {

void EncodeBmp(const PictureFile& picture, const ByteSink& sink, const ProgressFn& progress) {
    const bool alpha = !picture.alpha.empty();
    const std::uint64_t width = static_cast<std::uint64_t>(picture.colour.width);
    const std::int64_t height = picture.colour.height;
    // Alpha needs the longer header, which has room for the channel masks.
    const std::uint32_t headerSize = alpha ? 108 : 40;
    const std::uint64_t stride = (width * (alpha ? 4 : 3) + 3) / 4 * 4;
    const std::uint64_t pixelBytes = stride * static_cast<std::uint64_t>(height);
    const std::uint64_t fileSize = 14 + headerSize + pixelBytes;
    if (fileSize > 0xFFFFFFFFu) {
        throw PictureError("the result, " + DescribePictureSize(picture.colour.width, height) + ", takes " +
                           std::to_string(fileSize) + " bytes as BMP, above the 4294967295 that a BMP file holds; "
                           "write PNG instead");
    }
    std::vector<std::uint8_t> head(14 + headerSize, 0);
    head[0] = 'B';
    head[1] = 'M';
    PutLe32(&head[2], static_cast<std::uint32_t>(fileSize));
    PutLe32(&head[10], 14 + headerSize);
    std::uint8_t* h = &head[14];
    PutLe32(h, headerSize);
    PutLe32(h + 4, static_cast<std::uint32_t>(width));
    PutLe32(h + 8, static_cast<std::uint32_t>(height));  // bottom-up
    PutLe16(h + 12, 1);
    PutLe16(h + 14, alpha ? 32 : 24);
    PutLe32(h + 16, alpha ? 3 : 0);  // BI_BITFIELDS : BI_RGB
    PutLe32(h + 20, static_cast<std::uint32_t>(pixelBytes));
    PutLe32(h + 24, 2835);  // 72 dpi
    PutLe32(h + 28, 2835);
    if (alpha) {
        PutLe32(h + 40, 0x00FF0000);
        PutLe32(h + 44, 0x0000FF00);
        PutLe32(h + 48, 0x000000FF);
        PutLe32(h + 52, 0xFF000000);
        PutLe32(h + 56, 0x73524742);  // 'sRGB'
    }
    sink(head.data(), head.size());

    // Zeroed once: the loop overwrites the pixel bytes alone, so the padding at the end stays 0
    // for every row.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(stride), 0);
    for (std::int64_t fileRow = 0; fileRow < height; ++fileRow) {
        // The file starts with the bottom row: at height 3, file row 0 is picture row 2.
        const std::int64_t y = height - 1 - fileRow;
        const std::uint8_t* in = picture.colour.row(static_cast<std::int32_t>(y));
        const std::uint8_t* a = alpha ? picture.alpha.data() + static_cast<std::uint64_t>(y) * width : nullptr;
        std::uint8_t* out = row.data();
        for (std::uint64_t x = 0; x < width; ++x, in += 3) {
            *out++ = in[2];
            *out++ = in[1];
            *out++ = in[0];
            if (a != nullptr) *out++ = a[x];
        }
        // Passes the padding too; the next row overwrites this buffer.
        sink(row.data(), row.size());
        // Reports after every 256 rows, so 600 rows report at 256 and 512, and the call after the
        // loop reports the end.
        if (progress && fileRow % 256 == 255) progress(static_cast<double>(fileRow + 1) / static_cast<double>(height));
    }
    if (progress) progress(1.0);
}

}  // namespace kzhost
