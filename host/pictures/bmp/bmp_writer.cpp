/*
 * Builds a BMP file in separate steps, so that a caller can place the pieces itself. BmpLayoutFor
 * settles every size and offset first, and throws if the file would be too large; BmpHeader and
 * the row functions then take their numbers from that layout alone. BmpRow converts one row to the
 * stored order and pads it, and BmpRows calls it to turn a top-down band of rows bottom-up. The
 * profile's bytes are only pointed to by the layout and are not written here.
 */
#include "host/pictures/bmp/bmp_writer.h"

#include <cstring>
#include <string>

#include "host/pictures/picture_bytes.h"
#include "host/pictures/picture_size.h"

namespace kzhost {

namespace {

constexpr std::uint32_t kV3Bytes = 40, kV4Bytes = 108, kV5Bytes = 124;
// The header stores the file's size in 32 bits, which sets this limit.
constexpr std::uint64_t kMostBmpBytes = 0xFFFFFFFFu;

// PNG's sRGB intent as a V5 header's LCS_GM_ value.
std::uint32_t BmpIntentOf(std::uint8_t srgbIntent) {
    // Indexed by PNG's intent number, so intent 0 gives 4 and intent 3 gives 8; the mask keeps a
    // larger number inside the table.
    static const std::uint32_t kIntents[4] = {4, 2, 1, 8};  // images, graphics, business, absolute
    return kIntents[srgbIntent & 3];
}

constexpr std::uint64_t kPaletteBytes = 256 * 4;

}  // namespace

BmpFileLayout BmpLayoutFor(std::int64_t width, std::int64_t height, bool alpha, bool grey,
                           const PictureMetadata* metadata) {
    BmpFileLayout layout;
    layout.width = width;
    layout.height = height;
    layout.alpha = alpha;
    // Grey pixels with alpha are therefore stored as 32-bit colour, where BmpRow repeats the grey
    // byte.
    layout.grey = grey && !alpha;
    const std::uint64_t pixelBytes = layout.grey ? 1 : alpha ? 4 : 3;
    // Rounds a row up to a multiple of 4 bytes: 5 pixels of 3 bytes are 15, and (15 + 3) / 4 * 4
    // gives 16.
    layout.stride = (static_cast<std::uint64_t>(width) * pixelBytes + 3) / 4 * 4;
    const std::uint64_t paletteBytes = layout.grey ? kPaletteBytes : 0;
    const std::uint64_t rowBytes = layout.stride * static_cast<std::uint64_t>(height);
    if (metadata != nullptr) {
        // A density in another unit leaves the layout's default resolution in place.
        if (metadata->density && metadata->density->unit == DensityUnit::PerMetre) {
            layout.xPerMetre = metadata->density->x;
            layout.yPerMetre = metadata->density->y;
        }
        const std::vector<std::uint8_t>& profile = metadata->iccProfile;
        // The sum assumes the V5 header that a profile brings with it. A profile that fails any of
        // these tests falls back to the sRGB intent, which may itself be unset.
        if (!profile.empty() && ProfileSpaceOf(profile) == ProfileSpace::Rgb &&
            14 + kV5Bytes + paletteBytes + rowBytes + profile.size() <= kMostBmpBytes) {
            layout.profile = profile.data();
            layout.profileBytes = profile.size();
        } else {
            layout.srgbIntent = metadata->srgbIntent;
        }
    }
    // A V5 header only for a colour space of the picture's own.
    const bool v5 = layout.profile != nullptr || layout.srgbIntent;
    // V5 comes first because it also has room for the alpha masks, so a picture with both alpha
    // and a profile needs no other header.
    layout.infoBytes = v5 ? kV5Bytes : alpha ? kV4Bytes : kV3Bytes;
    layout.headerBytes = 14 + layout.infoBytes + paletteBytes;
    layout.fileBytes = layout.headerBytes + rowBytes + layout.profileBytes;
    if (layout.fileBytes > kMostBmpBytes) {
        throw PictureError(PictureFault::BmpTooLarge,
                           {{"size", DescribePictureSize(width, height)}, {"bytes", layout.fileBytes}});
    }
    return layout;
}

std::vector<std::uint8_t> BmpHeader(const BmpFileLayout& layout) {
    // Zeroed at the start, so a field that is not set below is stored as 0.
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
    PutLe16(h + 14, layout.grey ? 8 : layout.alpha ? 32 : 24);
    // With bit fields the reader finds the channels through the masks below. Read as a
    // little-endian number, BmpRow's bytes B, G, R, A put red in bits 16 to 23, hence 0x00FF0000.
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
    // V4 and V5 keep the colour space at the same place; the profile branch below overwrites it,
    // so this must come first.
    if (layout.infoBytes >= kV4Bytes) PutLe32(h + 56, 0x73524742);  // 'sRGB'
    if (layout.infoBytes == kV5Bytes) {
        if (layout.profile != nullptr) {
            PutLe32(h + 56, 0x4D424544);  // 'MBED': the profile, after the rows
            PutLe32(h + 108, 4);          // images: a profile carries its own intents
            // For a 2 by 2 picture of 24 bits the profile lies at 14 + 124 + 2 * 8 = 154 in the
            // file, and 140 is stored.
            PutLe32(h + 112, static_cast<std::uint32_t>(layout.ProfileOffset() - 14));  // from this header's start
            PutLe32(h + 116, static_cast<std::uint32_t>(layout.profileBytes));
        } else {
            PutLe32(h + 108, BmpIntentOf(layout.srgbIntent.value_or(0)));
        }
    }
    if (layout.grey) {
        PutLe32(h + 32, 256);  // colours used
        std::uint8_t* palette = h + layout.infoBytes;
        for (int i = 0; i < 256; ++i) {
            palette[i * 4] = palette[i * 4 + 1] = palette[i * 4 + 2] = static_cast<std::uint8_t>(i);  // B, G, R, 0
        }
    }
    return head;
}

// `out` needs room for a whole stride, and `a` must be given exactly when the layout has alpha,
// since the stride counts on four bytes a pixel only then.
void BmpRow(const BmpFileLayout& layout, const std::uint8_t* in, bool greyPixels, const std::uint8_t* a,
            std::uint8_t* out) {
    std::uint8_t* const start = out;
    const auto width = static_cast<std::size_t>(layout.width);
    if (layout.grey && greyPixels) {
        std::memcpy(out, in, width);
        out += width;
    } else if (layout.grey) {
        // Takes the first of the three bytes alone, which is enough because a grey layout's pixels
        // have R = G = B.
        for (std::size_t x = 0; x < width; ++x) *out++ = in[x * 3];
    } else {
        // Stored B, G, R; a grey pixel's one byte is all three.
        const std::size_t step = greyPixels ? 1 : 3;
        // Offsets from the pixel's first byte: all 0 for grey input, so the same loop serves both
        // kinds.
        const std::size_t green = greyPixels ? 0 : 1, blue = greyPixels ? 0 : 2;
        for (std::size_t x = 0; x < width; ++x, in += step) {
            *out++ = in[blue];
            *out++ = in[green];
            *out++ = in[0];
            if (a != nullptr) *out++ = a[x];
        }
    }
    // `out` has moved past the pixels, so the difference is the padding: 16 - 15 = 1 byte for 5
    // pixels of 24 bits.
    std::memset(out, 0, static_cast<std::size_t>(layout.stride) - static_cast<std::size_t>(out - start));
}

void BmpRows(const BmpFileLayout& layout, const std::uint8_t* pixels, bool greyPixels, const std::uint8_t* alpha,
             std::size_t count, std::uint8_t* out) {
    const auto width = static_cast<std::size_t>(layout.width);
    const auto stride = static_cast<std::size_t>(layout.stride);
    // The input rows are packed without padding, unlike the stride of the output.
    const std::size_t rowBytes = width * (greyPixels ? 1 : 3);
    for (std::size_t i = 0; i < count; ++i) {
        // With a count of 3, the first input row goes two strides in and the last one to the start
        // of `out`.
        BmpRow(layout, pixels + i * rowBytes, greyPixels, alpha != nullptr ? alpha + i * width : nullptr,
               out + (count - 1 - i) * stride);
    }
}

}  // namespace kzhost
