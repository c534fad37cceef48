#include "host/pictures/bmp/bmp_reader.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "host/pictures/bmp/bmp_rle.h"
#include "host/pictures/picture_bytes.h"
#include "host/pictures/picture_size.h"

namespace kzhost {
namespace {

constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

// One colour field of a 16- or 32-bit pixel: its bits, scaled to 8.
struct br_Mask {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    static br_Mask From(std::uint32_t mask, const char* name) {
        br_Mask m;
        m.mask = mask;
        if (mask == 0) return m;
        while ((mask >> m.shift & 1) == 0) ++m.shift;
        while (m.shift + m.bits < 32 && (mask >> (m.shift + m.bits) & 1) != 0) ++m.bits;
        if ((mask >> m.shift) != (m.bits == 32 ? 0xFFFFFFFFu : (1u << m.bits) - 1)) {
            throw PictureError(std::string("the BMP header's ") + name + " mask is not one run of bits");
        }
        return m;
    }
    std::uint8_t Eight(std::uint32_t pixel) const {
        if (mask == 0) return 0;
        const std::uint32_t value = (pixel & mask) >> shift;
        if (bits >= 8) return static_cast<std::uint8_t>(value >> (bits - 8));
        return static_cast<std::uint8_t>(value * 255 / ((1u << bits) - 1));
    }
};

struct br_Layout {
    std::int64_t width = 0, height = 0;
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kBiRgb;
    br_Mask red, green, blue, alpha;
    std::vector<std::uint8_t> palette;  // B, G, R per entry
    std::uint64_t pixelOffset = 0;
    std::uint64_t stride = 0;
};

br_Layout br_Parse(const std::uint8_t* data, std::size_t size) {
    if (size < 18) throw PictureError("the file ends inside the BMP header");
    const std::uint32_t headerSize = Le32(data + 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124) {
        throw PictureError("the BMP header is of a kind kzhost does not read (" + std::to_string(headerSize) +
                           " bytes)");
    }
    if (size < 14 + static_cast<std::size_t>(headerSize)) throw PictureError("the file ends inside the BMP header");
    const std::uint8_t* h = data + 14;
    br_Layout b;
    b.pixelOffset = Le32(data + 10);
    int planes;
    if (headerSize == 12) {
        b.width = Le16(h + 4);
        b.height = Le16(h + 6);
        planes = static_cast<int>(Le16(h + 8));
        b.bitCount = static_cast<int>(Le16(h + 10));
    } else {
        b.width = static_cast<std::int32_t>(Le32(h + 4));
        const auto height = static_cast<std::int32_t>(Le32(h + 8));
        b.topDown = height < 0;
        b.height = b.topDown ? -static_cast<std::int64_t>(height) : height;
        planes = static_cast<int>(Le16(h + 12));
        b.bitCount = static_cast<int>(Le16(h + 14));
        b.compression = Le32(h + 16);
    }
    if (b.width <= 0 || b.height <= 0) {
        throw PictureError("the BMP header gives an impossible size (" + std::to_string(b.width) + " \u00D7 " +
                           std::to_string(b.height) + ")");
    }
    if (planes != 1) throw PictureError("the BMP header is damaged (planes is not 1)");
    if (b.compression != kBiRgb && b.compression != kBiBitfields && b.compression != kBiRle8 &&
        b.compression != kBiRle4) {
        throw PictureError("the BMP file uses a compression kzhost does not read (" + std::to_string(b.compression) +
                           ")");
    }
    const int n = b.bitCount;
    if (n != 1 && n != 4 && n != 8 && n != 16 && n != 24 && n != 32) {
        throw PictureError("the BMP file has " + std::to_string(n) + " bits per pixel, which kzhost does not read");
    }
    if ((b.compression == kBiRle8 && n != 8) || (b.compression == kBiRle4 && n != 4)) {
        throw PictureError("the BMP header is damaged (" + std::string(b.compression == kBiRle8 ? "RLE8" : "RLE4") +
                           " compression with " + std::to_string(n) + " bits per pixel)");
    }
    if (b.topDown && (b.compression == kBiRle8 || b.compression == kBiRle4)) {
        throw PictureError("the BMP header is damaged (a run-length compressed picture cannot be top-down)");
    }
    std::uint64_t afterHeader = 14 + static_cast<std::uint64_t>(headerSize);
    if (b.compression == kBiBitfields) {
        if (n != 16 && n != 32) throw PictureError("the BMP file gives colour masks for " + std::to_string(n) + "-bit pixels");
        const std::uint8_t* masks = h + 40;
        if (headerSize == 40) {
            if (size < afterHeader + 12) throw PictureError("the file ends inside the BMP colour masks");
            masks = data + afterHeader;
            afterHeader += 12;
        }
        b.red = br_Mask::From(Le32(masks), "red");
        b.green = br_Mask::From(Le32(masks + 4), "green");
        b.blue = br_Mask::From(Le32(masks + 8), "blue");
        if (headerSize >= 56) b.alpha = br_Mask::From(Le32(masks + 12), "alpha");
        if (b.red.mask == 0 || b.green.mask == 0 || b.blue.mask == 0) {
            throw PictureError("the BMP header's colour masks are empty");
        }
    } else if (n == 16) {
        b.red = br_Mask::From(0x7C00, "red");
        b.green = br_Mask::From(0x03E0, "green");
        b.blue = br_Mask::From(0x001F, "blue");
    } else if (n == 32) {
        b.red = br_Mask::From(0x00FF0000, "red");
        b.green = br_Mask::From(0x0000FF00, "green");
        b.blue = br_Mask::From(0x000000FF, "blue");
    }
    if (n <= 8) {
        const std::uint64_t entrySize = headerSize == 12 ? 3 : 4;
        std::uint64_t entries = headerSize == 12 ? 0 : Le32(h + 32);
        if (entries == 0) entries = 1u << n;
        if (entries > (1u << n)) throw PictureError("the BMP palette has more colours than its pixels can name");
        if (afterHeader + entries * entrySize > size) throw PictureError("the file ends inside the BMP palette");
        for (std::uint64_t i = 0; i < entries; ++i) {
            const std::uint8_t* entry = data + afterHeader + i * entrySize;
            b.palette.insert(b.palette.end(), entry, entry + 3);
        }
        afterHeader += entries * entrySize;
    }
    if (b.pixelOffset < afterHeader) throw PictureError("the BMP header puts the pixels inside the header");
    b.stride = (static_cast<std::uint64_t>(b.width) * static_cast<std::uint64_t>(n) + 31) / 32 * 4;
    return b;
}

// A palette of greys only (and at least one entry).
bool br_GreyPalette(const std::vector<std::uint8_t>& palette) {
    bool grey = !palette.empty();
    for (std::size_t i = 0; i + 2 < palette.size(); i += 3) {
        grey = grey && palette[i] == palette[i + 1] && palette[i + 1] == palette[i + 2];
    }
    return grey;
}

// RLE8 and RLE4: the pixels that the data skips are transparent black, as
// browsers show them; the alpha goes again when the data sets every pixel.
PictureFile br_DecodeRle(const std::uint8_t* data, std::size_t size, const br_Layout& b, const ProgressFn& progress) {
    PictureFile picture;
    picture.colour = Picture::Blank(static_cast<std::int32_t>(b.width), static_cast<std::int32_t>(b.height));
    const auto width = static_cast<std::size_t>(b.width);
    picture.alpha.assign(width * static_cast<std::size_t>(b.height), 0);
    const std::size_t entries = b.palette.size() / 3;
    picture.grey = br_GreyPalette(b.palette);
    std::uint64_t set = 0;
    const std::size_t start = static_cast<std::size_t>(std::min<std::uint64_t>(b.pixelOffset, size));
    DecodeBmpRle(
        data + start, size - start, b.bitCount, b.width, b.height,
        [&](std::int64_t x, std::int64_t fileRow, std::uint8_t index) {
            if (index >= entries) throw PictureError("the BMP picture uses a colour that its palette does not hold");
            const auto y = static_cast<std::size_t>(b.height - 1 - fileRow);
            std::uint8_t* out = picture.colour.pixels.data() + (y * width + static_cast<std::size_t>(x)) * 3;
            out[0] = b.palette[index * 3u + 2];
            out[1] = b.palette[index * 3u + 1];
            out[2] = b.palette[index * 3u];
            std::uint8_t& alpha = picture.alpha[y * width + static_cast<std::size_t>(x)];
            set += alpha == 0 ? 1 : 0;
            alpha = 255;
        },
        [&](std::int64_t rowsDone) {
            if (progress && rowsDone % 256 == 0) progress(static_cast<double>(rowsDone) / static_cast<double>(b.height));
        });
    if (set == picture.alpha.size()) picture.alpha.clear();
    if (progress) progress(1.0);
    return picture;
}

class br_Reader final : public PictureReader {
public:
    br_Reader(const std::uint8_t* data, std::size_t size, br_Layout layout)
        : data_(data), size_(size), layout_(std::move(layout)) {}
    PictureInfo Info() override { return PictureInfo{InputFormat::Bmp, layout_.width, layout_.height}; }
    PictureFile Decode(const DecodeLimits& limits, const ProgressFn& progress) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
    br_Layout layout_;
};

}  // namespace

bool LooksLikeBmp(const std::uint8_t* data, std::size_t size) {
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

PictureReaderPtr OpenBmp(const std::uint8_t* data, std::size_t size) {
    return PictureReaderPtr(new br_Reader(data, size, br_Parse(data, size)));
}

PictureFile br_Reader::Decode(const DecodeLimits& limits, const ProgressFn& progress) {
    CheckPictureSize(layout_.width, layout_.height, limits);
    const br_Layout& b = layout_;
    const std::uint8_t* data = data_;
    const std::size_t size = size_;
    if (b.compression == kBiRle8 || b.compression == kBiRle4) return br_DecodeRle(data, size, b, progress);
    const std::uint64_t needed = b.stride * static_cast<std::uint64_t>(b.height);
    const std::uint64_t held = size > b.pixelOffset ? size - b.pixelOffset : 0;
    if (held < needed) {
        throw PictureError("the BMP file ends after " + std::to_string(held / b.stride) + " of its " +
                           std::to_string(b.height) + " rows");
    }
    PictureFile picture;
    picture.colour = Picture::Blank(static_cast<std::int32_t>(b.width), static_cast<std::int32_t>(b.height));
    if (b.alpha.mask != 0) picture.alpha.assign(static_cast<std::size_t>(b.width * b.height), 255);
    const std::size_t entries = b.palette.size() / 3;
    picture.grey = br_GreyPalette(b.palette);
    const auto width = static_cast<std::size_t>(b.width);
    for (std::int64_t fileRow = 0; fileRow < b.height; ++fileRow) {
        const std::uint8_t* in = data + b.pixelOffset + static_cast<std::uint64_t>(fileRow) * b.stride;
        const auto y = static_cast<std::int32_t>(b.topDown ? fileRow : b.height - 1 - fileRow);
        std::uint8_t* out = picture.colour.row(y);
        std::uint8_t* alpha = picture.alpha.empty() ? nullptr : picture.alpha.data() + static_cast<std::size_t>(y) * width;
        switch (b.bitCount) {
            case 24:
                for (std::size_t x = 0; x < width; ++x, in += 3, out += 3) {
                    out[0] = in[2];
                    out[1] = in[1];
                    out[2] = in[0];
                }
                break;
            case 16: case 32:
                for (std::size_t x = 0; x < width; ++x, out += 3) {
                    const std::uint32_t pixel = b.bitCount == 16 ? Le16(in + x * 2) : Le32(in + x * 4);
                    out[0] = b.red.Eight(pixel);
                    out[1] = b.green.Eight(pixel);
                    out[2] = b.blue.Eight(pixel);
                    if (alpha != nullptr) alpha[x] = b.alpha.Eight(pixel);
                }
                break;
            default:
                for (std::size_t x = 0; x < width; ++x, out += 3) {
                    const std::size_t bit = x * static_cast<std::size_t>(b.bitCount);
                    const int shift = 8 - b.bitCount - static_cast<int>(bit % 8);
                    const std::size_t index = (in[bit / 8] >> shift) & ((1u << b.bitCount) - 1);
                    if (index >= entries) throw PictureError("the BMP picture uses a colour that its palette does not hold");
                    out[0] = b.palette[index * 3 + 2];
                    out[1] = b.palette[index * 3 + 1];
                    out[2] = b.palette[index * 3];
                }
        }
        if (progress && fileRow % 256 == 255) progress(static_cast<double>(fileRow + 1) / static_cast<double>(b.height));
    }
    if (progress) progress(1.0);
    return picture;
}

}  // namespace kzhost
