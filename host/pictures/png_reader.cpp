/*
 * Turns a PNG held in memory into a PictureFile with 8-bit RGB pixels and an optional 8-bit alpha
 * plane. OpenPng checks the signature and reads the header; Decode then collects the chunks,
 * inflates the joined IDAT data in one call, undoes the row filters from top to bottom and brings
 * the samples to 8 bits. Plain 8-bit RGB without interlacing or transparency is decoded inside the
 * picture's own buffer, other kinds through a raw buffer and pr_RowStore. The reader keeps
 * pointers into the caller's bytes, so these must outlive it, and Decode may rearrange them when
 * it has a writable pointer.
 */
#include "host/pictures/png_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "host/pictures/picture_bytes.h"
#include "host/pictures/picture_size.h"
#include "host/pictures/png_chunks.h"
#include "host/pictures/png_format.h"
#include "host/pictures/png_inflate.h"
#include "host/pictures/png_row_filter.h"

namespace kzhost {
namespace {

// A pass holds the pixels at x0 + i * dx, y0 + r * dy. A picture that is not interlaced is a
// single pass with steps of 1, so the same loops serve both kinds.
struct pr_Pass {
    std::uint32_t x0, y0, dx, dy;
};
constexpr pr_Pass kWhole[1] = {{0, 0, 1, 1}};
// Adam7's passes in file order. Together they cover each pixel of an 8 by 8 tile once: 1 + 1 + 2 +
// 4 + 8 + 16 + 32 = 64.
constexpr pr_Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// The columns or rows that a pass has in the picture, rounded up: size 10, start 4 and step 8 give
// (6 + 7) / 8 = 1. The comparison keeps the unsigned subtraction from wrapping; a picture 4 wide
// has no columns in the second pass.
std::uint64_t pr_PassCount(std::uint32_t size, std::uint32_t start, std::uint32_t step) {
    return size > start ? (static_cast<std::uint64_t>(size) - start + step - 1) / step : 0;
}

// One unfiltered row of a pass into the picture, with every sample kind.
class pr_RowStore {
public:
    // Keeps references only, so layout and picture must outlive the store, and the picture's
    // buffers must have their final size before the first Store.
    pr_RowStore(const PngLayout& layout, PictureFile& picture) : layout_(layout), h_(layout.header), picture_(picture) {}

    void Store(const std::uint8_t* row, const pr_Pass& pass, std::uint64_t passRow, std::uint64_t count) {
        const std::uint64_t y = pass.y0 + passRow * pass.dy;
        std::uint8_t* colour = picture_.colour.row(static_cast<std::int32_t>(y));
        // An empty alpha plane becomes a null pointer, which the methods below take to mean that
        // no transparency is kept.
        std::uint8_t* alpha = picture_.alpha.empty() ? nullptr : picture_.alpha.data() + y * h_.width;
        // A step of 1 goes with x0 = 0 in both tables, so the row fills its picture row from the
        // left without gaps. Adam7's last pass comes this way too.
        if (pass.dx == 1 && h_.bitDepth == 8) {
            StoreEightBit(row, colour, alpha, count);
            return;
        }
        // RGB with a colour key is left to StorePixel, because the key must be compared with the
        // full 16-bit samples.
        if (pass.dx == 1 && h_.bitDepth == 16 && (h_.colourType == kPngRgba || (h_.colourType == kPngRgb && alpha == nullptr))) {
            StoreSixteenBitColour(row, colour, alpha, count);
            return;
        }
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t x = pass.x0 + i * pass.dx;
            StorePixel(row, i, colour + x * 3, alpha != nullptr ? alpha + x : nullptr);
        }
    }

private:
    // Samples under 8 bits are packed from the high bit down. At depth 2, index 5 starts at bit
    // 10, which is byte 1 with a shift of 8 - 2 - 2 = 4.
    std::uint32_t Sample(const std::uint8_t* row, std::uint64_t index) const {
        switch (h_.bitDepth) {
            case 16: return Be16(row + index * 2);
            case 8: return row[index];
            default: {
                const std::uint64_t bit = index * static_cast<std::uint64_t>(h_.bitDepth);
                const int shift = 8 - h_.bitDepth - static_cast<int>(bit % 8);
                return (row[bit / 8] >> shift) & ((1u << h_.bitDepth) - 1);
            }
        }
    }
    // Scales a sample to 0..255. At 16 bits it rounds to the nearest: 386 gives (98430 + 32767) /
    // 65535 = 2, where the high byte alone would give 1. Below 8 bits the division is exact, since
    // 255 is a multiple of 1, 3 and 15.
    std::uint8_t Eight(std::uint32_t value) const {
        switch (h_.bitDepth) {
            case 16: return static_cast<std::uint8_t>((value * 255 + 32767) / 65535);
            case 8: return static_cast<std::uint8_t>(value);
            default: return static_cast<std::uint8_t>(value * 255 / ((1u << h_.bitDepth) - 1));
        }
    }
    void Palette(std::uint32_t index, std::uint8_t* colour, std::uint8_t* alpha) const {
        if (index >= layout_.palette.size() / 3) {
            throw PictureError("the PNG picture uses a colour that its palette (PLTE) does not hold");
        }
        std::memcpy(colour, layout_.palette.data() + index * 3, 3);
        // tRNS may be shorter than the palette; entries past its end are opaque.
        if (alpha != nullptr) *alpha = index < layout_.trnsLength ? layout_.trns[index] : 255;
    }
    void StorePixel(const std::uint8_t* row, std::uint64_t i, std::uint8_t* colour, std::uint8_t* alpha) const {
        const int n = h_.channels();
        switch (h_.colourType) {
            case kPngPalette: Palette(Sample(row, i), colour, alpha); return;
            case kPngGrey: case kPngGreyAlpha: {
                // The raw sample is kept beside the scaled one because the key is compared before
                // scaling: 0x1234 and 0x1235 both become 18, yet only the one that equals the key
                // is transparent. A non-null alpha without an alpha channel means that tRNS is
                // present, so the key can be read.
                const std::uint32_t grey = Sample(row, i * n);
                colour[0] = colour[1] = colour[2] = Eight(grey);
                if (alpha != nullptr) {
                    *alpha = h_.colourType == kPngGreyAlpha ? Eight(Sample(row, i * n + 1)) : grey == Be16(layout_.trns) ? 0 : 255;
                }
                return;
            }
            default: {
                std::uint32_t rgb[3];
                for (int c = 0; c < 3; ++c) rgb[c] = Sample(row, i * n + static_cast<std::uint64_t>(c));
                for (int c = 0; c < 3; ++c) colour[c] = Eight(rgb[c]);
                if (alpha != nullptr) {
                    if (h_.colourType == kPngRgba) {
                        *alpha = Eight(Sample(row, i * n + 3));
                    } else {
                        // The three samples must all match for the pixel to be transparent, again
                        // at the file's own depth.
                        const bool key = rgb[0] == Be16(layout_.trns) && rgb[1] == Be16(layout_.trns + 2) &&
                                         rgb[2] == Be16(layout_.trns + 4);
                        *alpha = key ? 0 : 255;
                    }
                }
            }
        }
    }
    // RGB or RGBA of 16 bits without a colour key, rounded to 8 as Eight does.
    static void StoreSixteenBitColour(const std::uint8_t* row, std::uint8_t* colour, std::uint8_t* alpha,
                                      std::uint64_t count) {
        auto eight = [](const std::uint8_t* p) { return static_cast<std::uint8_t>((Be16(p) * 255 + 32767) / 65535); };
        // Bytes per source pixel: four 16-bit samples with alpha, three without.
        const std::size_t step = alpha != nullptr ? 8 : 6;
        for (std::uint64_t i = 0; i < count; ++i, row += step, colour += 3) {
            colour[0] = eight(row);
            colour[1] = eight(row + 2);
            colour[2] = eight(row + 4);
            if (alpha != nullptr) alpha[i] = eight(row + 6);
        }
    }
    void StoreEightBit(const std::uint8_t* row, std::uint8_t* colour, std::uint8_t* alpha, std::uint64_t count) const {
        if (h_.colourType == kPngRgb && alpha == nullptr) {
            std::memcpy(colour, row, count * 3);
        } else if (h_.colourType == kPngRgba) {
            for (std::uint64_t i = 0; i < count; ++i, row += 4, colour += 3) {
                colour[0] = row[0];
                colour[1] = row[1];
                colour[2] = row[2];
                // Written without a null check: Decode allocates the alpha plane whenever the
                // colour type is RGBA.
                alpha[i] = row[3];
            }
        } else if (h_.colourType == kPngGrey && alpha == nullptr) {
            for (std::uint64_t i = 0; i < count; ++i, colour += 3) colour[0] = colour[1] = colour[2] = row[i];
        } else {
            for (std::uint64_t i = 0; i < count; ++i) StorePixel(row, i, colour + i * 3, alpha != nullptr ? alpha + i : nullptr);
        }
    }

    const PngLayout& layout_;
    const PngHeader& h_;
    PictureFile& picture_;
};

// The IDAT chunks' data as one stream, which libdeflate takes in one piece:
// one chunk as it is; more chunks moved together in the file's own bytes
// when the caller lets them be rearranged (`writable`, the same bytes as
// `data`), else copied into `joined`.
std::pair<const std::uint8_t*, std::size_t> pr_Stream(const std::vector<PngChunk>& idat, const std::uint8_t* data,
                                                      std::uint8_t* writable, std::vector<std::uint8_t>& joined) {
    // The list must hold at least one chunk, as front() is read at once. Empty chunks are not
    // counted, so one filled chunk among empty ones is still used where it lies.
    std::size_t total = 0, used = 0;
    const PngChunk* only = &idat.front();
    for (const PngChunk& chunk : idat) {
        total += chunk.length;
        if (chunk.length > 0) {
            only = &chunk;
            ++used;
        }
    }
    if (used <= 1) return {only->data, only->length};
    std::uint8_t* to = nullptr;
    if (writable != nullptr) {
        // Each chunk moves down over the headers and CRCs before it, so a
        // forward memmove never overwrites data still to be moved.
        to = writable + (idat.front().data - data);
    } else {
        joined.resize(total);
        to = joined.data();
    }
    std::uint8_t* const start = to;
    for (const PngChunk& chunk : idat) {
        // The chunks must be in file order for the move in place. The second chunk's data starts
        // 12 bytes after the first one's end (CRC, length and type), so it moves down by 12 and
        // may overlap its old place, which memmove allows.
        if (chunk.length > 0) std::memmove(to, writable != nullptr ? writable + (chunk.data - data) : chunk.data, chunk.length);
        to += chunk.length;
    }
    return {start, total};
}

// The row's filter type, which must be one that PNG defines.
PngFilterType pr_FilterType(std::uint8_t byte) {
    // Tested before the cast, so that UnfilterPngRow is handed only values below kPngFilterTypes.
    if (byte >= kPngFilterTypes) {
        throw PictureError("the PNG picture data is damaged (unknown row filter " + std::to_string(byte) + ")");
    }
    return static_cast<PngFilterType>(byte);
}

// Info answers from the header alone. Decode passes on the stored walk itself and may move the
// IDAT bytes, so a reader is meant for one Decode.
class pr_Reader final : public PictureReader {
public:
    pr_Reader(const std::uint8_t* data, std::uint8_t* writable, const PngChunkWalk& walk, const PngHeader& header)
        : data_(data), writable_(writable), walk_(walk), header_(header) {}
    PictureInfo Info() override { return PictureInfo{InputFormat::Png, header_.width, header_.height}; }
    PictureFile Decode(const DecodeLimits& limits, const ProgressFn& progress) override;

private:
    // The inflated rows, `size` bytes, into `out`.
    void Inflate(const PngLayout& layout, std::uint8_t* out, std::size_t size) {
        // Must live until InflatePngData returns, as the stream may point into it.
        std::vector<std::uint8_t> joined;
        const auto stream = pr_Stream(layout.idat, data_, writable_, joined);
        InflatePngData(stream.first, stream.second, out, size);
    }

    const std::uint8_t* data_;
    std::uint8_t* writable_;
    PngChunkWalk walk_;  // just after IHDR
    PngHeader header_;
};

// The share of the decode's progress that the inflate takes.
constexpr double kInflateShare = 0.6;

PictureFile pr_Reader::Decode(const DecodeLimits& limits, const ProgressFn& progress) {
    // Comes before the chunks are read and the buffers allocated, so that an oversized header
    // costs no memory here.
    CheckPictureSize(header_.width, header_.height, limits);
    PictureFile picture;
    const PngLayout layout = ReadPngChunks(walk_, header_, picture.warnings);
    const PngHeader& h = layout.header;
    const pr_Pass* passes = h.interlace ? kAdam7 : kWhole;
    const int passCount = h.interlace ? 7 : 1;
    const std::uint64_t bitsPerPixel = static_cast<std::uint64_t>(h.channels()) * h.bitDepth;

    // Deflate makes at most 1032 bytes of 2 bits, so far too few compressed
    // bytes for the size is a header that lies: refused before allocating.
    std::uint64_t rawBytes = 0, maxRow = 0;
    for (int p = 0; p < passCount; ++p) {
        const std::uint64_t columns = pr_PassCount(h.width, passes[p].x0, passes[p].dx);
        const std::uint64_t rows = pr_PassCount(h.height, passes[p].y0, passes[p].dy);
        if (columns == 0 || rows == 0) continue;
        // Rows are padded to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2. The filter
        // byte is added below, and a pass without pixels has no rows and so no filter bytes.
        const std::uint64_t rowBytes = (columns * bitsPerPixel + 7) / 8;
        maxRow = std::max(maxRow, rowBytes);
        rawBytes += rows * (rowBytes + 1);
    }
    // For 1000 by 1000 pixels of 8-bit RGB, rawBytes is 1000 * 3001 and the quotient 2907, so
    // fewer than 2843 IDAT bytes are refused. The 64 means that nothing under 67080 raw bytes is
    // refused here.
    if (rawBytes / 1032 > layout.idatBytes + 64) {
        throw PictureError("the PNG picture data is far too short for its size (" +
                           DescribePictureSize(h.width, h.height) + ")");
    }

    const bool alpha = h.colourType == kPngGreyAlpha || h.colourType == kPngRgba || layout.trns != nullptr;
    picture.colour.width = static_cast<std::int32_t>(h.width);
    picture.colour.height = static_cast<std::int32_t>(h.height);
    picture.grey = h.colourType == kPngGrey || h.colourType == kPngGreyAlpha;
    if (alpha) picture.alpha.assign(static_cast<std::size_t>(h.width) * h.height, 255);
    // The filters look back by whole bytes, and by one byte where pixels are smaller: 4-bit grey
    // gives 4 / 8 = 0, raised to 1, and 16-bit RGB gives 6.
    const std::size_t bpp = static_cast<std::size_t>(std::max<std::uint64_t>(1, bitsPerPixel / 8));
    // Stands in for the row above the first row of each pass, so it is as long as the longest row
    // of any pass.
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(maxRow), 0);
    std::uint64_t rowsDone = 0, reported = 0;
    // Adam7 has nearly twice the rows: a height of 8 gives 1 + 1 + 1 + 2 + 2 + 4 + 4 = 15 against
    // the 16 counted here. Very low pictures can exceed the estimate, hence the cap at 1.0 below.
    const std::uint64_t rowsTotal = h.height * static_cast<std::uint64_t>(h.interlace ? 2 : 1);
    auto rowDone = [&]() {
        ++rowsDone;
        if (progress && rowsDone - reported >= 64) {
            reported = rowsDone;
            const double rows = std::min(1.0, static_cast<double>(rowsDone) / static_cast<double>(rowsTotal));
            progress(kInflateShare + (1 - kInflateShare) * rows);
        }
    };

    if (!h.interlace && h.bitDepth == 8 && h.colourType == kPngRgb && !alpha) {
        // The rows are the picture's own bytes with a filter byte before
        // each: inflated into the picture's buffer and unfiltered down into
        // place, so the decode holds no second copy.
        std::vector<std::uint8_t>& pixels = picture.colour.pixels;
        const std::size_t length = static_cast<std::size_t>(h.width) * 3;
        pixels.resize(static_cast<std::size_t>(rawBytes));
        Inflate(layout, pixels.data(), pixels.size());
        if (progress) progress(kInflateShare);
        for (std::size_t y = 0; y < h.height; ++y) {
            // The source stays y + 1 bytes ahead of the target: with a length of 6, row 3 is read
            // from byte 22 and written from byte 18. This holds only from the top down, and the
            // row above is by then already unfiltered.
            const std::uint8_t* in = pixels.data() + y * (length + 1);
            std::uint8_t* out = pixels.data() + y * length;
            UnfilterPngRow(pr_FilterType(in[0]), in + 1, y > 0 ? out - length : zeros.data(), out, length, 3);
            rowDone();
        }
        // Drops the tail that the filter bytes took up, one byte per row.
        pixels.resize(length * h.height);
    } else {
        picture.colour.pixels.assign(static_cast<std::size_t>(h.width) * h.height * 3, 0);
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(rawBytes));
        Inflate(layout, raw.data(), raw.size());
        if (progress) progress(kInflateShare);
        pr_RowStore store(layout, picture);
        std::uint8_t* row = raw.data();
        for (int p = 0; p < passCount; ++p) {
            const std::uint64_t columns = pr_PassCount(h.width, passes[p].x0, passes[p].dx);
            const std::uint64_t rows = pr_PassCount(h.height, passes[p].y0, passes[p].dy);
            if (columns == 0 || rows == 0) continue;
            const auto length = static_cast<std::size_t>((columns * bitsPerPixel + 7) / 8);
            for (std::uint64_t r = 0; r < rows; ++r, row += length + 1) {
                // row points at the filter byte, so the row above, without its own filter byte,
                // starts exactly length bytes back. It was unfiltered in place, as the filters
                // need.
                const std::uint8_t* prior = r > 0 ? row - length : zeros.data();
                UnfilterPngRow(pr_FilterType(row[0]), row + 1, prior, row + 1, length, bpp);
                store.Store(row + 1, passes[p], r, columns);
                rowDone();
            }
        }
    }
    if (progress) progress(1.0);
    return picture;
}

}  // namespace

// The size is tested first, so a shorter buffer is never read.
bool LooksLikePng(const std::uint8_t* data, std::size_t size) {
    return size >= 8 && std::memcmp(data, kPngSignature, 8) == 0;
}

PictureReaderPtr OpenPng(const std::uint8_t* data, std::size_t size, std::uint8_t* writable) {
    if (!LooksLikePng(data, size)) throw PictureError("the file ends inside the PNG signature");
    // The walk starts at offset 8, which is why the signature must be checked before.
    // ReadPngHeader moves it past IHDR, and the reader then keeps its own copy.
    PngChunkWalk walk(data, size);
    const PngHeader header = ReadPngHeader(walk);
    return PictureReaderPtr(new pr_Reader(data, writable, walk, header));
}

}  // namespace kzhost
