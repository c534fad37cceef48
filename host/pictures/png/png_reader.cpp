#include "host/pictures/png/png_reader.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/pictures/byte_reader.h"
#include "host/pictures/picture_bytes.h"
#include "host/pictures/png/png_chunks.h"
#include "host/pictures/png/png_format.h"
#include "host/pictures/png/png_inflate.h"
#include "host/pictures/png/png_row_filter.h"

namespace kzhost {
namespace {

struct Pass {
    std::uint32_t x0, y0, dx, dy;
};
constexpr Pass kWhole[1] = {{0, 0, 1, 1}};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

const Pass* Passes(const PngHeader& h) { return h.interlace ? kAdam7 : kWhole; }
int PassCount(const PngHeader& h) { return h.interlace ? 7 : 1; }

// The rows (or the columns) of a pass that starts at `start` and steps by
// `step` over `size`.
std::uint64_t PassLength(std::uint32_t size, std::uint32_t start, std::uint32_t step) {
    return size > start ? (static_cast<std::uint64_t>(size) - start + step - 1) / step : 0;
}

// One unfiltered row of a pass into the picture, with every sample kind.
class RowStore {
public:
    RowStore(const PngLayout& layout, PictureFile& picture) : layout_(layout), h_(layout.header), picture_(picture) {}

    void Store(const std::uint8_t* row, const Pass& pass, std::uint64_t passRow, std::uint64_t count) {
        const std::uint64_t y = pass.y0 + passRow * pass.dy;
        std::uint8_t* colour = picture_.colour.row(static_cast<std::int32_t>(y));
        std::uint8_t* alpha = picture_.alpha.empty() ? nullptr : picture_.alpha.data() + y * h_.width;
        if (pass.dx == 1 && h_.bitDepth == 8) {
            StoreEightBit(row, colour, alpha, count);
            return;
        }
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
    std::uint8_t Eight(std::uint32_t value) const {
        switch (h_.bitDepth) {
            case 16: return static_cast<std::uint8_t>((value * 255 + 32767) / 65535);
            case 8: return static_cast<std::uint8_t>(value);
            default: return static_cast<std::uint8_t>(value * 255 / ((1u << h_.bitDepth) - 1));
        }
    }
    void Palette(std::uint32_t index, std::uint8_t* colour, std::uint8_t* alpha) const {
        if (index >= layout_.palette.size() / 3) {
            throw PictureError(PictureFault::PngColourNotInPalette);
        }
        std::memcpy(colour, layout_.palette.data() + index * 3, 3);
        if (alpha != nullptr) *alpha = index < layout_.trns.size() ? layout_.trns[index] : 255;
    }
    void StorePixel(const std::uint8_t* row, std::uint64_t i, std::uint8_t* colour, std::uint8_t* alpha) const {
        const int n = h_.channels();
        switch (h_.colourType) {
            case kPngPalette: Palette(Sample(row, i), colour, alpha); return;
            case kPngGrey: case kPngGreyAlpha: {
                const std::uint32_t grey = Sample(row, i * n);
                colour[0] = colour[1] = colour[2] = Eight(grey);
                if (alpha != nullptr) {
                    *alpha = h_.colourType == kPngGreyAlpha ? Eight(Sample(row, i * n + 1)) : grey == Be16(layout_.trns.data()) ? 0 : 255;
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
                        const std::uint8_t* key = layout_.trns.data();
                        const bool keyed = rgb[0] == Be16(key) && rgb[1] == Be16(key + 2) && rgb[2] == Be16(key + 4);
                        *alpha = keyed ? 0 : 255;
                    }
                }
            }
        }
    }
    // RGB or RGBA of 16 bits without a colour key, rounded to 8 as Eight does.
    static void StoreSixteenBitColour(const std::uint8_t* row, std::uint8_t* colour, std::uint8_t* alpha,
                                      std::uint64_t count) {
        auto eight = [](const std::uint8_t* p) { return static_cast<std::uint8_t>((Be16(p) * 255 + 32767) / 65535); };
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

// The inflated data's size, a filter byte before each row of each pass,
// and the longest row's bytes.
std::uint64_t RawBytes(const PngHeader& h, const Pass* passes, int passCount, std::uint64_t* maxRow) {
    const std::uint64_t bitsPerPixel = static_cast<std::uint64_t>(h.channels()) * h.bitDepth;
    std::uint64_t rawBytes = 0;
    for (int p = 0; p < passCount; ++p) {
        const std::uint64_t columns = PassLength(h.width, passes[p].x0, passes[p].dx);
        const std::uint64_t rows = PassLength(h.height, passes[p].y0, passes[p].dy);
        if (columns == 0 || rows == 0) continue;
        const std::uint64_t rowBytes = (columns * bitsPerPixel + 7) / 8;
        *maxRow = std::max(*maxRow, rowBytes);
        rawBytes += rows * (rowBytes + 1);
    }
    return rawBytes;
}

// The row's filter type, which must be one that PNG defines.
PngFilterType FilterType(std::uint8_t byte) {
    if (byte >= kPngFilterTypes) {
        throw PictureError(PictureFault::PngUnknownRowFilter, {{"filter", int{byte}}});
    }
    return static_cast<PngFilterType>(byte);
}

// The picture has alpha: its colour type has it, or a transparency chunk
// gives it.
bool HasAlpha(const PngLayout& layout) {
    const int colourType = layout.header.colourType;
    return colourType == kPngGreyAlpha || colourType == kPngRgba || !layout.trns.empty();
}

class Reader final : public PictureReader {
public:
    // The header, then the chunks up to the picture data, where the palette
    // and the transparency come: all that the picture's kind is told by. A
    // fault in those chunks is told by Decode, so that the size is checked
    // first, as the header alone tells it.
    explicit Reader(ByteReader bytes)
        : bytes_(std::move(bytes)), walk_(bytes_), layout_{ReadPngHeader(walk_), {}, {}, 0, 0, 0, {}} {
        try {
            ReadPngChunksBeforeData(walk_, layout_, warnings_);
        } catch (const PictureError&) {
            fault_ = std::current_exception();
        }
        info_ = PictureInfo{InputFormat::Png, layout_.header.width, layout_.header.height, HasAlpha(layout_)};
        info_.metadataBytes = layout_.metadataRead.metadata.iccProfile.size() + layout_.metadataRead.metadata.exif.size();
    }
    PictureInfo Info() const override { return info_; }
    void DecodeInto(PictureFile& picture, const ProgressFn& progress, const RowsReadyFn& rowsReady) override;

private:
    void DecodeRows(PngInflater& inflater, PictureFile& picture, const ProgressFn& progress,
                    const RowsReadyFn& rowsReady);

    ByteReader bytes_;
    PngChunkWalk walk_;  // just before the picture data once the layout is read
    PngLayout layout_;
    PictureWarnings warnings_;
    std::exception_ptr fault_;  // of the chunks before the picture data
    PictureInfo info_;          // kept: the decode takes the layout's metadata
};

// What the second read of the picture data finds when the chunks are no
// longer those that the walk checked.
// The IDAT chunks' data in turn, read again from the file in pieces, each
// chunk's header and CRC checked again as its bytes go by: the walk checked
// them once, and the file may have changed since. Holds one chunk's state,
// however many chunks there are.
class IdatPieces {
public:
    IdatPieces(ByteReader& bytes, const PngLayout& layout)
        : bytes_(bytes), next_(layout.idatStart), end_(layout.idatEnd) {}

    // The next piece, 0 after the last chunk; the CRC of each chunk is
    // checked before any byte of the next one is given.
    std::size_t Next(const std::uint8_t*& data) {
        while (left_ == 0) {
            if (inChunk_) EndChunk();
            if (next_ == end_) return 0;
            StartChunk();
        }
        const std::size_t n = bytes_.Take(data, left_);
        crc_ = static_cast<std::uint32_t>(libdeflate_crc32(crc_, data, n));
        left_ -= n;
        return n;
    }
    // The rest of the current chunk and its CRC, and the chunks after it.
    void ReadToEnd() {
        const std::uint8_t* data = nullptr;
        while (Next(data) != 0) {}
    }
    // The rest of the current chunk and its CRC only.
    void EndCurrentChunk() {
        const std::uint8_t* data = nullptr;
        while (left_ > 0) Next(data);
        if (inChunk_) EndChunk();
    }

private:
    void StartChunk() {
        std::uint8_t head[8];
        if (end_ - next_ < 12) throw PictureError(PictureFault::FileChanged);
        bytes_.Seek(next_);
        bytes_.Read(head, 8);
        const std::uint32_t length = Be32(head);
        if (Be32(head + 4) != kPngIdat || length > end_ - next_ - 12) throw PictureError(PictureFault::FileChanged);
        crc_ = static_cast<std::uint32_t>(libdeflate_crc32(0, head + 4, 4));
        left_ = length;
        inChunk_ = true;
        next_ += 12 + static_cast<std::uint64_t>(length);
    }
    void EndChunk() {
        std::uint8_t stored[4];
        bytes_.Read(stored, 4);
        inChunk_ = false;
        if (Be32(stored) != crc_) throw PictureError(PictureFault::FileChanged);
    }

    ByteReader& bytes_;
    std::uint64_t next_;  // the next chunk's length field
    std::uint64_t end_;
    std::size_t left_ = 0;  // of the current chunk's data
    bool inChunk_ = false;
    std::uint32_t crc_ = 0;
};

void Reader::DecodeInto(PictureFile& picture, const ProgressFn& progress, const RowsReadyFn& rowsReady) {
    if (fault_) std::rethrow_exception(fault_);
    ReadPngChunksFromData(walk_, layout_, warnings_);
    const PngHeader& h = layout_.header;

    // Far too few compressed bytes for the size is a header that lies:
    // refused before the picture's memory is taken.
    std::uint64_t maxRow = 0;
    const std::uint64_t rawBytes = RawBytes(h, Passes(h), PassCount(h), &maxRow);
    if (rawBytes / kInflateMostBytesPerByte > layout_.idatBytes + 64) {
        throw PictureError(PictureFault::PngDataFarTooShort, {{"size", DescribePictureSize(h.width, h.height)}});
    }

    // The picture data read again in pieces and inflated as the rows go
    // into the picture: the file is never held whole. A stream found
    // damaged is first told as a changed file when the chunk it was in no
    // longer has the CRC that the walk found.
    IdatPieces pieces(bytes_, layout_);
    try {
        PngInflater inflater{[&pieces](const std::uint8_t*& data) { return pieces.Next(data); }};
        DecodeRows(inflater, picture, progress, rowsReady);
        pieces.ReadToEnd();
    } catch (const InflateError&) {
        pieces.EndCurrentChunk();
        throw;
    }
}

void Reader::DecodeRows(PngInflater& inflater, PictureFile& picture, const ProgressFn& progress,
                        const RowsReadyFn& rowsReady) {
    const PngLayout& layout = layout_;
    const PngHeader& h = layout.header;
    const Pass* passes = Passes(h);
    const int passCount = PassCount(h);
    const std::uint64_t bitsPerPixel = static_cast<std::uint64_t>(h.channels()) * h.bitDepth;
    std::uint64_t maxRow = 0;
    const std::uint64_t rawBytes = RawBytes(h, passes, passCount, &maxRow);
    picture.warnings = warnings_.Lines();
    picture.metadata = std::move(layout_.metadataRead.metadata);  // one copy: Decode is called once
    const bool alpha = HasAlpha(layout);
    picture.colour.width = static_cast<std::int32_t>(h.width);
    picture.colour.height = static_cast<std::int32_t>(h.height);
    picture.grey = h.colourType == kPngGrey || h.colourType == kPngGreyAlpha;
    if (alpha) picture.alpha.assign(static_cast<std::size_t>(h.width) * h.height, 255);
    // Every row of every pass writes its pixels before the picture is
    // given: a fault throws it away unread.
    picture.colour = Picture::Unwritten(picture.colour.width, picture.colour.height);
    // Rows from the top are final as they come, but for an interlaced
    // picture, whose rows are final only with its last pass. After a
    // damaged row none is told: the rows from it on are never written, and
    // a reader waits for the decode's end and its fault instead.
    std::exception_ptr rowFault;
    auto ready = [&](std::uint64_t rows) {
        if (rowsReady && !rowFault) rowsReady(picture, static_cast<std::int32_t>(rows));
    };
    ready(0);
    const std::size_t bpp = static_cast<std::size_t>(std::max<std::uint64_t>(1, bitsPerPixel / 8));
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(maxRow), 0);
    std::uint64_t rowsDone = 0, reported = 0;
    const std::uint64_t rowsTotal = rawBytes;
    auto rowDone = [&](std::uint64_t bytes) {
        rowsDone += bytes;
        if (progress && rowsDone - reported >= rowsTotal / 64) {
            reported = rowsDone;
            progress(static_cast<double>(rowsDone) / static_cast<double>(rowsTotal));
        }
    };

    // A damaged row (an unknown filter, a colour not in the palette) is
    // told only once the whole stream is found sound, as a damaged stream
    // is the first fault of such a file: the rows after it are inflated,
    // not unfiltered.
    auto onRow = [&](auto&& work) {
        if (rowFault) return;
        try {
            work();
        } catch (const PictureError&) {
            rowFault = std::current_exception();
        }
    };
    if (!h.interlace && h.bitDepth == 8 && h.colourType == kPngRgb && !alpha) {
        // The rows are the picture's own bytes after a filter byte each:
        // unfiltered from the inflater straight into the picture.
        const std::size_t length = static_cast<std::size_t>(h.width) * 3;
        for (std::size_t y = 0; y < h.height; ++y) {
            const std::uint8_t* raw = inflater.Take(length + 1);
            std::uint8_t* row = picture.colour.pixels.data() + y * length;
            onRow([&] { UnfilterPngRow(FilterType(raw[0]), raw + 1, y > 0 ? row - length : zeros.data(), row, length, 3); });
            rowDone(length + 1);
            ready(y + 1);
        }
    } else {
        // Each pass's rows through two buffers: the row and the one above it.
        std::vector<std::uint8_t> current(static_cast<std::size_t>(maxRow)), above(current.size());
        RowStore store(layout, picture);
        for (int p = 0; p < passCount; ++p) {
            const std::uint64_t columns = PassLength(h.width, passes[p].x0, passes[p].dx);
            const std::uint64_t rows = PassLength(h.height, passes[p].y0, passes[p].dy);
            if (columns == 0 || rows == 0) continue;
            const auto length = static_cast<std::size_t>((columns * bitsPerPixel + 7) / 8);
            for (std::uint64_t r = 0; r < rows; ++r) {
                const std::uint8_t* raw = inflater.Take(length + 1);
                onRow([&] {
                    UnfilterPngRow(FilterType(raw[0]), raw + 1, r > 0 ? above.data() : zeros.data(), current.data(),
                                   length, bpp);
                    store.Store(current.data(), passes[p], r, columns);
                });
                current.swap(above);
                rowDone(length + 1);
                if (!h.interlace) ready(r + 1);
            }
        }
    }
    if (h.interlace) ready(h.height);
    inflater.Finish();
    if (rowFault) std::rethrow_exception(rowFault);
    if (progress) progress(1.0);
}

}  // namespace

bool LooksLikePng(const std::uint8_t* data, std::size_t size) {
    return size >= 8 && std::memcmp(data, kPngSignature, 8) == 0;
}

PictureReaderPtr OpenPng(ByteReader bytes) { return std::make_unique<Reader>(std::move(bytes)); }

}  // namespace kzhost
