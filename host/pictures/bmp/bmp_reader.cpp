#include "host/pictures/bmp/bmp_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/pictures/bmp/bmp_rle.h"
#include "host/pictures/picture_bytes.h"
#include "host/pictures/warning_words.h"

namespace kzhost {
namespace {

constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;

// The most bytes the headers can take: the file header, the largest info
// header, the colour masks after a 40-byte one, and a palette of 256
// entries. Every check of them is on these bytes, read once.
constexpr std::size_t kMostHeaderBytes = 14 + 124 + 12 + 256 * 4;

// The uncompressed rows are converted in pieces of at most this many bytes
// (whole pixels, a multiple of 8 of them), so that even a picture of one
// long row is never held whole beside the picture.
constexpr std::size_t kPieceBytes = 1 << 16;

// One colour field of a 16- or 32-bit pixel: its bits, scaled to 8 as
// ImageMagick scales them, so that kzhost's pixels are its peers': fewer
// than 8 bits repeated to fill 8 (5 bits abcde give abcdeabc), more taken
// as the top of 16 bits and rounded to 8.
struct Mask {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    static Mask From(std::uint32_t mask, const char* name) {
        Mask m;
        m.mask = mask;
        if (mask == 0) return m;
        while ((mask >> m.shift & 1) == 0) ++m.shift;
        while (m.shift + m.bits < 32 && (mask >> (m.shift + m.bits) & 1) != 0) ++m.bits;
        if ((mask >> m.shift) != (m.bits == 32 ? 0xFFFFFFFFu : (1u << m.bits) - 1)) {
            throw PictureError(PictureFault::BmpMaskNotOneRun, {{"mask", name}});
        }
        return m;
    }
    std::uint8_t Eight(std::uint32_t pixel) const {
        if (mask == 0) return 0;
        const std::uint32_t value = (pixel & mask) >> shift;
        if (bits == 8) return static_cast<std::uint8_t>(value);
        if (bits > 8) {
            const std::uint32_t sixteen = bits >= 16 ? value >> (bits - 16) : value << (16 - bits);
            return static_cast<std::uint8_t>((sixteen + 128) / 257);
        }
        std::uint32_t repeated = value;
        int have = bits;
        for (; have < 8; have += bits) repeated = repeated << bits | value;
        return static_cast<std::uint8_t>(repeated >> (have - 8));
    }
};

struct Layout {
    std::int64_t width = 0, height = 0;
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kBiRgb;
    Mask red, green, blue, alpha;
    std::vector<std::uint8_t> palette;  // B, G, R per entry
    std::uint64_t pixelOffset = 0;
    std::uint64_t stride = 0;
    // Pixels per metre, 0 when not given; a V5 header's colour space and,
    // for an embedded profile, where it lies in the file.
    std::uint32_t xPerMetre = 0, yPerMetre = 0;
    std::uint32_t colourSpace = 0, intent = 0;
    std::uint64_t profileOffset = 0, profileBytes = 0;
};

constexpr std::uint32_t kBmpV5Bytes = 124;
constexpr std::uint32_t kSpaceSrgb = 0x73524742;     // 'sRGB'
constexpr std::uint32_t kSpaceWindows = 0x57696E20;  // 'Win ': the system's, sRGB
constexpr std::uint32_t kSpaceEmbedded = 0x4D424544;  // 'MBED'

// A V5 header's rendering intent as PNG's sRGB chunk numbers it.
std::uint8_t SrgbIntentOf(std::uint32_t intent) {
    switch (intent) {
        case 2: return 1;  // graphics: relative colorimetric
        case 1: return 2;  // business: saturation
        case 8: return 3;  // absolute colorimetric
        default: return 0;  // images: perceptual
    }
}

// The headers from `data`, the file's first `size` bytes: all of them, or
// kMostHeaderBytes of a longer file.
Layout Parse(const std::uint8_t* data, std::size_t size) {
    if (size < 18) throw PictureError(PictureFault::BmpEndsInHeader);
    const std::uint32_t headerSize = Le32(data + 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124) {
        throw PictureError(PictureFault::BmpHeaderKind, {{"bytes", headerSize}});
    }
    if (size < 14 + static_cast<std::size_t>(headerSize)) throw PictureError(PictureFault::BmpEndsInHeader);
    const std::uint8_t* h = data + 14;
    Layout b;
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
        const std::uint32_t x = Le32(h + 24), y = Le32(h + 28);
        if (x > 0 && y > 0 && x <= 0x7FFFFFFFu && y <= 0x7FFFFFFFu) {
            b.xPerMetre = x;
            b.yPerMetre = y;
        }
    }
    if (headerSize == kBmpV5Bytes) {
        b.colourSpace = Le32(h + 56);
        b.intent = Le32(h + 108);
        b.profileOffset = 14 + static_cast<std::uint64_t>(Le32(h + 112));
        b.profileBytes = Le32(h + 116);
    }
    if (b.width <= 0 || b.height <= 0) {
        throw PictureError(PictureFault::BmpImpossibleSize, {{"width", b.width}, {"height", b.height}});
    }
    if (planes != 1) throw PictureError(PictureFault::BmpPlanesNotOne);
    if (b.compression != kBiRgb && b.compression != kBiBitfields && b.compression != kBiRle8 &&
        b.compression != kBiRle4) {
        throw PictureError(PictureFault::BmpUnknownCompression, {{"compression", b.compression}});
    }
    const int n = b.bitCount;
    if (n != 1 && n != 4 && n != 8 && n != 16 && n != 24 && n != 32) {
        throw PictureError(PictureFault::BmpUnknownBitsPerPixel, {{"bits", n}});
    }
    if ((b.compression == kBiRle8 && n != 8) || (b.compression == kBiRle4 && n != 4)) {
        throw PictureError(PictureFault::BmpRunLengthBits,
                           {{"compression", b.compression == kBiRle8 ? "RLE8" : "RLE4"}, {"bits", n}});
    }
    if (b.topDown && (b.compression == kBiRle8 || b.compression == kBiRle4)) {
        throw PictureError(PictureFault::BmpRunLengthTopDown);
    }
    std::uint64_t afterHeader = 14 + static_cast<std::uint64_t>(headerSize);
    if (b.compression == kBiBitfields) {
        if (n != 16 && n != 32) throw PictureError(PictureFault::BmpMasksForBits, {{"bits", n}});
        const std::uint8_t* masks = h + 40;
        if (headerSize == 40) {
            if (size < afterHeader + 12) throw PictureError(PictureFault::BmpEndsInMasks);
            masks = data + afterHeader;
            afterHeader += 12;
        }
        b.red = Mask::From(Le32(masks), "red");
        b.green = Mask::From(Le32(masks + 4), "green");
        b.blue = Mask::From(Le32(masks + 8), "blue");
        if (headerSize >= 56) b.alpha = Mask::From(Le32(masks + 12), "alpha");
        if (b.red.mask == 0 || b.green.mask == 0 || b.blue.mask == 0) {
            throw PictureError(PictureFault::BmpMasksEmpty);
        }
        const std::pair<const Mask*, const char*> named[] = {
            {&b.red, "red"}, {&b.green, "green"}, {&b.blue, "blue"}, {&b.alpha, "alpha"}};
        for (const auto& [mask, name] : named) {
            if (n == 16 && mask->mask > 0xFFFFu) {
                throw PictureError(PictureFault::BmpMaskOutside16Bits, {{"mask", name}});
            }
        }
    } else if (n == 16) {
        b.red = Mask::From(0x7C00, "red");
        b.green = Mask::From(0x03E0, "green");
        b.blue = Mask::From(0x001F, "blue");
    } else if (n == 32) {
        b.red = Mask::From(0x00FF0000, "red");
        b.green = Mask::From(0x0000FF00, "green");
        b.blue = Mask::From(0x000000FF, "blue");
    }
    if (n <= 8) {
        const std::uint64_t entrySize = headerSize == 12 ? 3 : 4;
        std::uint64_t entries = headerSize == 12 ? 0 : Le32(h + 32);
        if (entries == 0) entries = 1u << n;
        if (entries > (1u << n)) throw PictureError(PictureFault::BmpPaletteTooLarge);
        if (afterHeader + entries * entrySize > size) throw PictureError(PictureFault::BmpEndsInPalette);
        for (std::uint64_t i = 0; i < entries; ++i) {
            const std::uint8_t* entry = data + afterHeader + i * entrySize;
            b.palette.insert(b.palette.end(), entry, entry + 3);
        }
        afterHeader += entries * entrySize;
    }
    if (b.pixelOffset < afterHeader) throw PictureError(PictureFault::BmpPixelsInHeader);
    b.stride = (static_cast<std::uint64_t>(b.width) * static_cast<std::uint64_t>(n) + 31) / 32 * 4;
    return b;
}

// The headers, from the file's first bytes.
Layout ReadLayout(ByteReader& bytes) {
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), kMostHeaderBytes)));
    bytes.Read(head.data(), head.size());
    return Parse(head.data(), head.size());
}

// A palette of greys only (and at least one entry).
bool GreyPalette(const std::vector<std::uint8_t>& palette) {
    bool grey = !palette.empty();
    for (std::size_t i = 0; i + 2 < palette.size(); i += 3) {
        grey = grey && palette[i] == palette[i + 1] && palette[i + 1] == palette[i + 2];
    }
    return grey;
}

// RLE8 and RLE4: the pixels that the data skips are transparent black, as
// browsers show them; the alpha goes again when the data sets every pixel.
PictureFile DecodeRle(ByteReader& bytes, const Layout& b, const ProgressFn& progress) {
    PictureFile picture;
    picture.colour = Picture::Blank(static_cast<std::int32_t>(b.width), static_cast<std::int32_t>(b.height));
    const auto width = static_cast<std::size_t>(b.width);
    picture.alpha.assign(width * static_cast<std::size_t>(b.height), 0);
    const std::size_t entries = b.palette.size() / 3;
    picture.grey = GreyPalette(b.palette);
    std::uint64_t set = 0;
    bytes.Seek(std::min(b.pixelOffset, bytes.size()));
    DecodeBmpRle(
        bytes, b.bitCount, b.width, b.height,
        [&](std::int64_t x, std::int64_t fileRow, std::uint8_t index) {
            if (index >= entries) throw PictureError(PictureFault::BmpColourNotInPalette);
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

// `count` pixels of an uncompressed row from `in` (which starts on a byte)
// into `out` (R, G, B) and `alpha` (when the masks give one).
void ConvertPixels(const Layout& b, const std::uint8_t* in, std::size_t count, std::uint8_t* out, std::uint8_t* alpha) {
    const std::size_t entries = b.palette.size() / 3;
    switch (b.bitCount) {
        case 24:
            for (std::size_t x = 0; x < count; ++x, in += 3, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
            break;
        case 16: case 32:
            for (std::size_t x = 0; x < count; ++x, out += 3) {
                const std::uint32_t pixel = b.bitCount == 16 ? Le16(in + x * 2) : Le32(in + x * 4);
                out[0] = b.red.Eight(pixel);
                out[1] = b.green.Eight(pixel);
                out[2] = b.blue.Eight(pixel);
                if (alpha != nullptr) alpha[x] = b.alpha.Eight(pixel);
            }
            break;
        default:
            for (std::size_t x = 0; x < count; ++x, out += 3) {
                const std::size_t bit = x * static_cast<std::size_t>(b.bitCount);
                const int shift = 8 - b.bitCount - static_cast<int>(bit % 8);
                const std::size_t index = (in[bit / 8] >> shift) & ((1u << b.bitCount) - 1);
                if (index >= entries) throw PictureError(PictureFault::BmpColourNotInPalette);
                out[0] = b.palette[index * 3 + 2];
                out[1] = b.palette[index * 3 + 1];
                out[2] = b.palette[index * 3];
            }
    }
}

// The resolution and the colour space that the headers give, and a V5
// header's embedded profile, read from its place in the file (before or
// after the pixels) once it is found within the file and within
// kMostProfileBytes and its header is sound; a damaged one is left out with
// a warning.
void ReadMetadata(ByteReader& bytes, const Layout& b, PictureFile& picture) {
    PictureMetadata& metadata = picture.metadata;
    if (b.xPerMetre != 0) metadata.density = PictureDensity{b.xPerMetre, b.yPerMetre, DensityUnit::PerMetre};
    if (b.colourSpace == kSpaceSrgb || b.colourSpace == kSpaceWindows) metadata.srgbIntent = SrgbIntentOf(b.intent);
    if (b.colourSpace != kSpaceEmbedded) return;
    std::string fault;
    if (b.profileBytes > kMostProfileBytes) {
        fault = PictureWarningText(PictureWarning::LargerThanKept, {{"bytes", b.profileBytes}});
    } else if (b.profileOffset > bytes.size() || b.profileBytes > bytes.size() - b.profileOffset) {
        fault = PictureWarningWords(PictureWarning::BmpProfileOutsideFile);
    } else {
        // Its header first: a profile that it shows to be damaged is not
        // read on.
        std::uint8_t header[kIccHeaderBytes];
        bytes.Seek(b.profileOffset);
        if (b.profileBytes < kIccHeaderBytes) {
            fault = PictureWarningWords(PictureWarning::BmpProfileShortHeader);
        } else {
            bytes.Read(header, sizeof header);
            fault = Be32(header) != b.profileBytes ? PictureWarningWords(PictureWarning::ProfileOtherLength) : CheckIccHeader(header);
        }
        if (fault.empty()) {
            std::vector<std::uint8_t> profile(static_cast<std::size_t>(b.profileBytes));
            std::memcpy(profile.data(), header, sizeof header);
            bytes.Read(profile.data() + sizeof header, profile.size() - sizeof header);
            fault = CheckIccProfile(profile.data(), profile.size());
            if (fault.empty()) {
                metadata.iccProfile = std::move(profile);
                return;
            }
        }
        fault = PictureWarningText(PictureWarning::BmpProfileDamaged, {{"fault", fault}});
    }
    picture.warnings.push_back(PictureWarningText(PictureWarning::BmpProfileLeftOut, {{"why", fault}}));
}

class Reader final : public PictureReader {
public:
    explicit Reader(ByteReader bytes) : bytes_(std::move(bytes)), layout_(ReadLayout(bytes_)) {}
    PictureInfo Info() const override {
        PictureInfo info{InputFormat::Bmp, layout_.width, layout_.height, layout_.alpha.mask != 0};
        // The profile that the decode reads, when it would keep it.
        if (layout_.colourSpace == kSpaceEmbedded && layout_.profileBytes <= kMostProfileBytes) {
            info.metadataBytes = layout_.profileBytes;
        }
        return info;
    }
    // What the file carries beside its pixels first: it is told with the
    // first rows, as the result's file starts with them.
    void DecodeInto(PictureFile& picture, const ProgressFn& progress, const RowsReadyFn& rowsReady) override {
        ReadMetadata(bytes_, layout_, picture);
        DecodePixels(picture, progress, rowsReady);
    }

private:
    void DecodePixels(PictureFile& picture, const ProgressFn& progress, const RowsReadyFn& rowsReady);

    ByteReader bytes_;
    Layout layout_;
};

}  // namespace

bool LooksLikeBmp(const std::uint8_t* data, std::size_t size) {
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

PictureReaderPtr OpenBmp(ByteReader bytes) { return std::make_unique<Reader>(std::move(bytes)); }

void Reader::DecodePixels(PictureFile& picture, const ProgressFn& progress, const RowsReadyFn& rowsReady) {
    const Layout& b = layout_;
    if (b.compression == kBiRle8 || b.compression == kBiRle4) {
        // Its alpha is known only at the end (the pixels the data skips).
        PictureFile decoded = DecodeRle(bytes_, b, progress);
        decoded.metadata = std::move(picture.metadata);
        decoded.warnings.insert(decoded.warnings.begin(), picture.warnings.begin(), picture.warnings.end());
        picture = std::move(decoded);
        if (rowsReady) rowsReady(picture, picture.colour.height);
        return;
    }
    const std::uint64_t size = bytes_.size();
    const std::uint64_t needed = b.stride * static_cast<std::uint64_t>(b.height);
    const std::uint64_t held = size > b.pixelOffset ? size - b.pixelOffset : 0;
    if (held < needed) {
        throw PictureError(PictureFault::BmpEndsAfterRows, {{"rows", held / b.stride}, {"height", b.height}});
    }
    picture.colour = Picture::Blank(static_cast<std::int32_t>(b.width), static_cast<std::int32_t>(b.height));
    if (b.alpha.mask != 0) picture.alpha.assign(static_cast<std::size_t>(b.width * b.height), 255);
    picture.grey = GreyPalette(b.palette);
    // A top-down file's rows are final as they come; a bottom-up file (the
    // usual kind) gives row 0 last, so its rows are told all at the end.
    if (rowsReady) rowsReady(picture, 0);
    const auto width = static_cast<std::size_t>(b.width);
    const auto bits = static_cast<std::size_t>(b.bitCount);
    const std::size_t piecePixels = kPieceBytes * 8 / bits / 8 * 8;
    std::vector<std::uint8_t> piece(std::min<std::size_t>(kPieceBytes, static_cast<std::size_t>(b.stride)));
    for (std::int64_t fileRow = 0; fileRow < b.height; ++fileRow) {
        bytes_.Seek(b.pixelOffset + static_cast<std::uint64_t>(fileRow) * b.stride);
        const auto y = static_cast<std::int32_t>(b.topDown ? fileRow : b.height - 1 - fileRow);
        std::uint8_t* out = picture.colour.row(y);
        std::uint8_t* alpha = picture.alpha.empty() ? nullptr : picture.alpha.data() + static_cast<std::size_t>(y) * width;
        for (std::size_t x = 0; x < width; x += piecePixels) {
            const std::size_t count = std::min(piecePixels, width - x);
            const std::size_t length = (count * bits + 7) / 8;
            // In place when the ByteReader holds the whole piece, else joined.
            const std::uint8_t* in = nullptr;
            const std::size_t taken = bytes_.Take(in, length);
            if (taken < length) {
                std::memcpy(piece.data(), in, taken);
                bytes_.Read(piece.data() + taken, length - taken);
                in = piece.data();
            }
            ConvertPixels(b, in, count, out + x * 3, alpha != nullptr ? alpha + x : nullptr);
        }
        if (progress && fileRow % 256 == 255) progress(static_cast<double>(fileRow + 1) / static_cast<double>(b.height));
        if (rowsReady && b.topDown) rowsReady(picture, static_cast<std::int32_t>(fileRow + 1));
    }
    if (rowsReady && !b.topDown) rowsReady(picture, picture.colour.height);
    if (progress) progress(1.0);
}

}  // namespace kzhost
