#include "host/pictures/bmp/bmp_writer.h"

#include <cstring>
#include <string>

#include "host/pictures/picture_bytes.h"
#include "host/pictures/picture_size.h"

namespace kzhost {

namespace {

constexpr std::uint32_t kV3Bytes = 40, kV4Bytes = 108, kV5Bytes = 124;
constexpr std::uint64_t kMostBmpBytes = 0xFFFFFFFFu;

// PNG's sRGB intent as a V5 header's LCS_GM_ value.
std::uint32_t BmpIntentOf(std::uint8_t srgbIntent) {
    static const std::uint32_t kIntents[4] = {4, 2, 1, 8};  // images, graphics, business, absolute
    return kIntents[srgbIntent & 3];
}

}  // namespace

BmpFileLayout BmpLayoutFor(std::int64_t width, std::int64_t height, bool alpha, const PictureMetadata* metadata) {
    BmpFileLayout layout;
    layout.width = width;
    layout.height = height;
    layout.alpha = alpha;
    layout.stride = (static_cast<std::uint64_t>(width) * (alpha ? 4 : 3) + 3) / 4 * 4;
    const std::uint64_t rowBytes = layout.stride * static_cast<std::uint64_t>(height);
    if (metadata != nullptr) {
        if (metadata->density && metadata->density->unit == DensityUnit::PerMetre) {
            layout.xPerMetre = metadata->density->x;
            layout.yPerMetre = metadata->density->y;
        }
        const std::vector<std::uint8_t>& profile = metadata->iccProfile;
        if (!profile.empty() && ProfileSpaceOf(profile) == ProfileSpace::Rgb &&
            14 + kV5Bytes + rowBytes + profile.size() <= kMostBmpBytes) {
            layout.profile = profile.data();
            layout.profileBytes = profile.size();
        } else {
            layout.srgbIntent = metadata->srgbIntent;
        }
    }
    // A V5 header only for a colour space of the picture's own.
    const bool v5 = layout.profile != nullptr || layout.srgbIntent;
    layout.infoBytes = v5 ? kV5Bytes : alpha ? kV4Bytes : kV3Bytes;
    layout.headerBytes = 14 + layout.infoBytes;
    layout.fileBytes = layout.headerBytes + rowBytes + layout.profileBytes;
    if (layout.fileBytes > kMostBmpBytes) {
        throw PictureError("the result, " + DescribePictureSize(width, height) + ", takes " +
                           std::to_string(layout.fileBytes) + " bytes as BMP, above the 4294967295 that a BMP file holds; "
                           "write PNG instead");
    }
    return layout;
}

std::vector<std::uint8_t> BmpHeader(const BmpFileLayout& layout) {
    std::vector<std::uint8_t> head(static_cast<std::size_t>(layout.headerBytes), 0);
    head[0] = 'B';
    head[1] = 'M';
    PutLe32(&head[2], static_cast<std::uint32_t>(layout.fileBytes));
    PutLe32(&head[10], static_cast<std::uint32_t>(layout.headerBytes));
    std::uint8_t* h = &head[14];
    PutLe32(h, layout.infoBytes);
    PutLe32(h + 4, static_cast<std::uint32_t>(layout.width));
    PutLe32(h + 8, static_cast<std::uint32_t>(layout.height));  // bottom-up
    PutLe16(h + 12, 1);
    PutLe16(h + 14, layout.alpha ? 32 : 24);
    PutLe32(h + 16, layout.alpha ? 3 : 0);  // BI_BITFIELDS : BI_RGB
    PutLe32(h + 20, static_cast<std::uint32_t>(layout.stride * static_cast<std::uint64_t>(layout.height)));
    PutLe32(h + 24, layout.xPerMetre);
    PutLe32(h + 28, layout.yPerMetre);
    if (layout.alpha) {
        PutLe32(h + 40, 0x00FF0000);
        PutLe32(h + 44, 0x0000FF00);
        PutLe32(h + 48, 0x000000FF);
        PutLe32(h + 52, 0xFF000000);
    }
    if (layout.infoBytes >= kV4Bytes) PutLe32(h + 56, 0x73524742);  // 'sRGB'
    if (layout.infoBytes == kV5Bytes) {
        if (layout.profile != nullptr) {
            PutLe32(h + 56, 0x4D424544);  // 'MBED': the profile, after the rows
            PutLe32(h + 108, 4);          // images: a profile carries its own intents
            PutLe32(h + 112, static_cast<std::uint32_t>(layout.ProfileOffset() - 14));  // from this header's start
            PutLe32(h + 116, static_cast<std::uint32_t>(layout.profileBytes));
        } else {
            PutLe32(h + 108, BmpIntentOf(layout.srgbIntent.value_or(0)));
        }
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

void BmpRows(const BmpFileLayout& layout, const std::uint8_t* rgb, const std::uint8_t* alpha, std::size_t count,
             std::uint8_t* out) {
    const auto width = static_cast<std::size_t>(layout.width);
    const auto stride = static_cast<std::size_t>(layout.stride);
    for (std::size_t i = 0; i < count; ++i) {
        BmpRow(layout, rgb + i * width * 3, alpha != nullptr ? alpha + i * width : nullptr, out + (count - 1 - i) * stride);
    }
}

}  // namespace kzhost
