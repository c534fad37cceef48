#include "host/pictures/bmp/bmp_writer.h"

#include <cstring>
#include <string>

#include "host/pictures/picture_bytes.h"
#include "host/pictures/picture_size.h"

namespace kzhost {

BmpFileLayout BmpLayoutFor(std::int64_t width, std::int64_t height, bool alpha) {
    BmpFileLayout layout;
    layout.width = width;
    layout.height = height;
    layout.alpha = alpha;
    layout.headerBytes = 14 + (alpha ? 108 : 40);
    layout.stride = (static_cast<std::uint64_t>(width) * (alpha ? 4 : 3) + 3) / 4 * 4;
    layout.fileBytes = layout.headerBytes + layout.stride * static_cast<std::uint64_t>(height);
    if (layout.fileBytes > 0xFFFFFFFFu) {
        throw PictureError("the result, " + DescribePictureSize(width, height) + ", takes " +
                           std::to_string(layout.fileBytes) + " bytes as BMP, above the 4294967295 that a BMP file holds; "
                           "write PNG instead");
    }
    return layout;
}

std::vector<std::uint8_t> BmpHeader(const BmpFileLayout& layout) {
    const std::uint32_t infoBytes = static_cast<std::uint32_t>(layout.headerBytes - 14);
    std::vector<std::uint8_t> head(static_cast<std::size_t>(layout.headerBytes), 0);
    head[0] = 'B';
    head[1] = 'M';
    PutLe32(&head[2], static_cast<std::uint32_t>(layout.fileBytes));
    PutLe32(&head[10], static_cast<std::uint32_t>(layout.headerBytes));
    std::uint8_t* h = &head[14];
    PutLe32(h, infoBytes);
    PutLe32(h + 4, static_cast<std::uint32_t>(layout.width));
    PutLe32(h + 8, static_cast<std::uint32_t>(layout.height));  // bottom-up
    PutLe16(h + 12, 1);
    PutLe16(h + 14, layout.alpha ? 32 : 24);
    PutLe32(h + 16, layout.alpha ? 3 : 0);  // BI_BITFIELDS : BI_RGB
    PutLe32(h + 20, static_cast<std::uint32_t>(layout.stride * static_cast<std::uint64_t>(layout.height)));
    PutLe32(h + 24, 2835);  // 72 dpi
    PutLe32(h + 28, 2835);
    if (layout.alpha) {
        PutLe32(h + 40, 0x00FF0000);
        PutLe32(h + 44, 0x0000FF00);
        PutLe32(h + 48, 0x000000FF);
        PutLe32(h + 52, 0xFF000000);
        PutLe32(h + 56, 0x73524742);  // 'sRGB'
    }
    return head;
}

void BmpRow(const BmpFileLayout& layout, const std::uint8_t* in, const std::uint8_t* a, std::uint8_t* out) {
    std::uint8_t* const start = out;
    for (std::int64_t x = 0; x < layout.width; ++x, in += 3) {
        *out++ = in[2];
        *out++ = in[1];
        *out++ = in[0];
        if (a != nullptr) *out++ = a[x];
    }
    std::memset(out, 0, static_cast<std::size_t>(layout.stride) - static_cast<std::size_t>(out - start));
}

void EncodeBmp(const PictureFile& picture, const ByteSink& sink, const ProgressFn& progress) {
    const bool alpha = !picture.alpha.empty();
    const BmpFileLayout layout = BmpLayoutFor(picture.colour.width, picture.colour.height, alpha);
    const std::vector<std::uint8_t> head = BmpHeader(layout);
    sink(head.data(), head.size());

    const std::int64_t height = layout.height;
    const auto width = static_cast<std::uint64_t>(layout.width);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(layout.stride), 0);
    for (std::int64_t fileRow = 0; fileRow < height; ++fileRow) {
        const std::int64_t y = height - 1 - fileRow;
        const std::uint8_t* a = alpha ? picture.alpha.data() + static_cast<std::uint64_t>(y) * width : nullptr;
        BmpRow(layout, picture.colour.row(static_cast<std::int32_t>(y)), a, row.data());
        sink(row.data(), row.size());
        if (progress && fileRow % 256 == 255) progress(static_cast<double>(fileRow + 1) / static_cast<double>(height));
    }
    if (progress) progress(1.0);
}

}  // namespace kzhost
