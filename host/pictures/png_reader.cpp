#include "host/pictures/png_reader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/pictures/picture_bytes.h"
#include "host/pictures/png_format.h"

namespace kzhost {
namespace {

struct pr_Chunk {
    std::uint32_t type;
    const std::uint8_t* data;
    std::uint32_t length;
};

std::string pr_Name(std::uint32_t type) {
    std::string name(4, ' ');
    for (int i = 0; i < 4; ++i) name[static_cast<std::size_t>(i)] = static_cast<char>(type >> (24 - 8 * i));
    return name;
}

bool pr_IsLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Walks the chunks from the signature on, each one's length and CRC checked.
class pr_ChunkWalk {
public:
    pr_ChunkWalk(const std::uint8_t* data, std::size_t size) : data_(data), size_(size), offset_(8) {}

    // False after IEND's end or at the file's end before IEND (then throws).
    pr_Chunk Next() {
        if (offset_ == size_) throw PictureError("the PNG file ends before its last chunk (IEND)");
        if (size_ - offset_ < 8) throw PictureError("the PNG file ends inside a chunk header");
        const std::uint8_t* at = data_ + offset_;
        const std::uint32_t length = Be32(at);
        const std::uint32_t type = Be32(at + 4);
        for (int i = 4; i < 8; ++i) {
            if (!pr_IsLetter(at[i])) throw PictureError("the PNG chunk list is damaged (a chunk has no valid name)");
        }
        if (length > 0x7FFFFFFFu) {
            throw PictureError("the PNG chunk " + pr_Name(type) + " is damaged (its length is out of range)");
        }
        if (size_ - offset_ - 8 < static_cast<std::uint64_t>(length) + 4) {
            throw PictureError("the PNG file ends inside the chunk " + pr_Name(type));
        }
        const std::uint32_t stored = Be32(at + 8 + length);
        const auto computed = static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0), at + 4, length + 4u));
        if (stored != computed) throw PictureError("the PNG chunk " + pr_Name(type) + " has a bad checksum (CRC)");
        offset_ += 12 + static_cast<std::size_t>(length);
        return pr_Chunk{type, at + 8, length};
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_;
};

struct pr_Header {
    std::uint32_t width, height;
    int bitDepth, colourType, interlace;
    int channels() const {
        switch (colourType) {
            case 0: return 1;
            case 2: return 3;
            case 3: return 1;
            case 4: return 2;
            default: return 4;
        }
    }
};

pr_Header pr_ParseHeader(const pr_Chunk& chunk) {
    if (chunk.type != kPngIhdr) throw PictureError("the PNG file does not start with its header chunk (IHDR)");
    if (chunk.length != 13) throw PictureError("the PNG header chunk (IHDR) has the wrong length");
    const std::uint8_t* p = chunk.data;
    pr_Header h{Be32(p), Be32(p + 4), p[8], p[9], p[12]};
    if (h.width == 0 || h.height == 0 || h.width > 0x7FFFFFFFu || h.height > 0x7FFFFFFFu) {
        throw PictureError("the PNG header gives an impossible size (" + std::to_string(h.width) + " \u00D7 " +
                           std::to_string(h.height) + ")");
    }
    const int d = h.bitDepth;
    bool valid = false;
    switch (h.colourType) {
        case 0: valid = d == 1 || d == 2 || d == 4 || d == 8 || d == 16; break;
        case 3: valid = d == 1 || d == 2 || d == 4 || d == 8; break;
        case 2: case 4: case 6: valid = d == 8 || d == 16; break;
        default: throw PictureError("the PNG header gives an unknown colour type (" + std::to_string(h.colourType) + ")");
    }
    if (!valid) {
        throw PictureError("the PNG header gives a bit depth (" + std::to_string(d) +
                           ") that its colour type does not allow");
    }
    if (p[10] != 0) throw PictureError("the PNG header gives an unknown compression method");
    if (p[11] != 0) throw PictureError("the PNG header gives an unknown filter method");
    if (h.interlace > 1) throw PictureError("the PNG header gives an unknown interlace method");
    return h;
}

// The chunks that the picture needs, checked for order and content.
struct pr_Layout {
    pr_Header header;
    std::vector<std::uint8_t> palette;  // RGB triples
    const std::uint8_t* trns = nullptr;
    std::uint32_t trnsLength = 0;
    std::vector<pr_Chunk> idat;
    std::uint64_t idatBytes = 0;
};

// The chunks after IHDR, from where `walk` stands.
pr_Layout pr_Walk(pr_ChunkWalk& walk, const pr_Header& header) {
    pr_Layout layout{header, {}, nullptr, 0, {}, 0};
    const int colourType = layout.header.colourType;
    bool idatEnded = false;
    for (;;) {
        const pr_Chunk chunk = walk.Next();
        if (chunk.type == kPngIend) break;
        if (!layout.idat.empty() && chunk.type != kPngIdat) idatEnded = true;
        if (chunk.type == kPngIdat) {
            if (idatEnded) throw PictureError("the PNG picture data (IDAT) is split by other chunks");
            layout.idat.push_back(chunk);
            layout.idatBytes += chunk.length;
        } else if (chunk.type == kPngIhdr) {
            throw PictureError("the PNG file has a second header chunk (IHDR)");
        } else if (chunk.type == kPngPlte) {
            if (!layout.idat.empty() || layout.trns != nullptr || !layout.palette.empty()) {
                throw PictureError("the PNG palette (PLTE) is out of place");
            }
            if (colourType == 0 || colourType == 4) throw PictureError("the greyscale PNG has a palette (PLTE)");
            const std::uint32_t entries = chunk.length / 3;
            if (chunk.length % 3 != 0 || entries == 0 || entries > 256 ||
                (colourType == 3 && entries > (1u << layout.header.bitDepth))) {
                throw PictureError("the PNG palette (PLTE) has a wrong length");
            }
            layout.palette.assign(chunk.data, chunk.data + chunk.length);
        } else if (chunk.type == kPngTrns) {
            if (!layout.idat.empty() || layout.trns != nullptr) {
                throw PictureError("the PNG transparency chunk (tRNS) is out of place");
            }
            if (colourType == 4 || colourType == 6) continue;  // alpha is there already; tRNS means nothing
            const std::uint32_t wanted = colourType == 0 ? 2 : colourType == 2 ? 6 : 0;
            if (colourType == 3 ? (layout.palette.empty() || chunk.length > layout.palette.size() / 3)
                                : chunk.length != wanted) {
                throw PictureError("the PNG transparency chunk (tRNS) has a wrong length");
            }
            layout.trns = chunk.data;
            layout.trnsLength = chunk.length;
        } else if ((chunk.type >> 29 & 1) == 0) {
            throw PictureError("the PNG file has a chunk " + pr_Name(chunk.type) +
                               " that is needed to read the picture and that kzhost does not know");
        }
    }
    if (layout.idat.empty()) throw PictureError("the PNG file holds no picture data (IDAT)");
    if (colourType == 3 && layout.palette.empty()) throw PictureError("the PNG palette (PLTE) is missing");
    return layout;
}

struct pr_Pass {
    std::uint32_t x0, y0, dx, dy;
};
constexpr pr_Pass kWhole[1] = {{0, 0, 1, 1}};
constexpr pr_Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

std::uint64_t pr_PassCount(std::uint32_t size, std::uint32_t start, std::uint32_t step) {
    return size > start ? (static_cast<std::uint64_t>(size) - start + step - 1) / step : 0;
}

// The inflated picture data, row by row, from the IDAT chunks in turn.
class pr_Inflater {
public:
    explicit pr_Inflater(const std::vector<pr_Chunk>& idat) : idat_(idat) {
        std::memset(&stream_, 0, sizeof stream_);
        if (inflateInit(&stream_) != Z_OK) throw PictureError("not enough memory to inflate the PNG data");
    }
    ~pr_Inflater() { inflateEnd(&stream_); }
    pr_Inflater(const pr_Inflater&) = delete;
    pr_Inflater& operator=(const pr_Inflater&) = delete;

    void Read(std::uint8_t* out, std::size_t size) {
        while (size > 0) {
            const auto step = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
            stream_.next_out = out;
            stream_.avail_out = step;
            while (stream_.avail_out > 0) {
                if (ended_ || Inflate() == Z_STREAM_END) {
                    ended_ = true;
                    if (stream_.avail_out > 0) {
                        throw PictureError("the PNG picture data is shorter than its size (IDAT too short)");
                    }
                }
            }
            out += step;
            size -= step;
        }
    }

    // The stream must end here, with its checksum, and nothing after it.
    void Finish() {
        std::uint8_t extra;
        while (!ended_) {
            stream_.next_out = &extra;
            stream_.avail_out = 1;
            ended_ = Inflate() == Z_STREAM_END;
            if (stream_.avail_out == 0) {
                throw PictureError("the PNG picture data is longer than its size (IDAT too long)");
            }
        }
        bool more = stream_.avail_in > 0;
        for (std::size_t i = next_; i < idat_.size(); ++i) more = more || idat_[i].length > 0;
        if (more) throw PictureError("the PNG file has data after the end of its compressed picture data");
    }

private:
    int Inflate() {
        while (stream_.avail_in == 0) {
            if (next_ == idat_.size()) {
                throw PictureError("the compressed PNG data ends before the picture is complete");
            }
            stream_.next_in = const_cast<Bytef*>(idat_[next_].data);
            stream_.avail_in = idat_[next_].length;
            ++next_;
        }
        const int result = inflate(&stream_, Z_NO_FLUSH);
        if (result == Z_OK || result == Z_STREAM_END) return result;
        if (result == Z_MEM_ERROR) throw PictureError("not enough memory to inflate the PNG data");
        if (result == Z_BUF_ERROR) return Z_OK;  // no progress possible with this input: take more
        std::string text = "the compressed PNG data is damaged";
        if (stream_.msg != nullptr) text += std::string(" (zlib: ") + stream_.msg + ")";
        throw PictureError(text);
    }

    const std::vector<pr_Chunk>& idat_;
    std::size_t next_ = 0;
    bool ended_ = false;
    z_stream stream_;
};

void pr_Unfilter(std::uint8_t* row, const std::uint8_t* prior, std::size_t length, std::size_t bpp) {
    const int filter = row[0];
    std::uint8_t* x = row + 1;
    const std::uint8_t* b = prior + 1;
    switch (filter) {
        case 0: break;
        case 1:
            for (std::size_t i = bpp; i < length; ++i) x[i] = static_cast<std::uint8_t>(x[i] + x[i - bpp]);
            break;
        case 2:
            for (std::size_t i = 0; i < length; ++i) x[i] = static_cast<std::uint8_t>(x[i] + b[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < bpp && i < length; ++i) x[i] = static_cast<std::uint8_t>(x[i] + (b[i] >> 1));
            for (std::size_t i = bpp; i < length; ++i) {
                x[i] = static_cast<std::uint8_t>(x[i] + ((x[i - bpp] + b[i]) >> 1));
            }
            break;
        case 4:
            for (std::size_t i = 0; i < bpp && i < length; ++i) x[i] = static_cast<std::uint8_t>(x[i] + b[i]);
            for (std::size_t i = bpp; i < length; ++i) {
                const int a = x[i - bpp], up = b[i], c = b[i - bpp];
                const int p = a + up - c;
                const int pa = p > a ? p - a : a - p, pb = p > up ? p - up : up - p, pc = p > c ? p - c : c - p;
                const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
                x[i] = static_cast<std::uint8_t>(x[i] + predicted);
            }
            break;
        default: throw PictureError("the PNG picture data is damaged (unknown row filter " + std::to_string(filter) + ")");
    }
}

// One unfiltered row of a pass into the picture, with every sample kind.
class pr_RowStore {
public:
    pr_RowStore(const pr_Layout& layout, PictureFile& picture) : layout_(layout), h_(layout.header), picture_(picture) {}

    void Store(const std::uint8_t* row, const pr_Pass& pass, std::uint64_t passRow, std::uint64_t count) {
        const std::uint64_t y = pass.y0 + passRow * pass.dy;
        std::uint8_t* colour = picture_.colour.row(static_cast<std::int32_t>(y));
        std::uint8_t* alpha = picture_.alpha.empty() ? nullptr : picture_.alpha.data() + y * h_.width;
        if (pass.dx == 1 && h_.bitDepth == 8) {
            StoreEightBit(row, colour, alpha, count);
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
            throw PictureError("the PNG picture uses a colour that its palette (PLTE) does not hold");
        }
        std::memcpy(colour, layout_.palette.data() + index * 3, 3);
        if (alpha != nullptr) *alpha = index < layout_.trnsLength ? layout_.trns[index] : 255;
    }
    void StorePixel(const std::uint8_t* row, std::uint64_t i, std::uint8_t* colour, std::uint8_t* alpha) const {
        const int n = h_.channels();
        switch (h_.colourType) {
            case 3: Palette(Sample(row, i), colour, alpha); return;
            case 0: case 4: {
                const std::uint32_t grey = Sample(row, i * n);
                colour[0] = colour[1] = colour[2] = Eight(grey);
                if (alpha != nullptr) {
                    *alpha = h_.colourType == 4 ? Eight(Sample(row, i * n + 1)) : grey == Be16(layout_.trns) ? 0 : 255;
                }
                return;
            }
            default: {
                std::uint32_t rgb[3];
                for (int c = 0; c < 3; ++c) rgb[c] = Sample(row, i * n + static_cast<std::uint64_t>(c));
                for (int c = 0; c < 3; ++c) colour[c] = Eight(rgb[c]);
                if (alpha != nullptr) {
                    if (h_.colourType == 6) {
                        *alpha = Eight(Sample(row, i * n + 3));
                    } else {
                        const bool key = rgb[0] == Be16(layout_.trns) && rgb[1] == Be16(layout_.trns + 2) &&
                                         rgb[2] == Be16(layout_.trns + 4);
                        *alpha = key ? 0 : 255;
                    }
                }
            }
        }
    }
    void StoreEightBit(const std::uint8_t* row, std::uint8_t* colour, std::uint8_t* alpha, std::uint64_t count) const {
        if (h_.colourType == 2 && alpha == nullptr) {
            std::memcpy(colour, row, count * 3);
        } else if (h_.colourType == 6) {
            for (std::uint64_t i = 0; i < count; ++i, row += 4, colour += 3) {
                colour[0] = row[0];
                colour[1] = row[1];
                colour[2] = row[2];
                alpha[i] = row[3];
            }
        } else if (h_.colourType == 0 && alpha == nullptr) {
            for (std::uint64_t i = 0; i < count; ++i, colour += 3) colour[0] = colour[1] = colour[2] = row[i];
        } else {
            for (std::uint64_t i = 0; i < count; ++i) StorePixel(row, i, colour + i * 3, alpha != nullptr ? alpha + i : nullptr);
        }
    }

    const pr_Layout& layout_;
    const pr_Header& h_;
    PictureFile& picture_;
};

}  // namespace

bool LooksLikePng(const std::uint8_t* data, std::size_t size) {
    return size >= 8 && std::memcmp(data, kPngSignature, 8) == 0;
}

namespace {

class pr_Reader final : public PictureReader {
public:
    pr_Reader(pr_ChunkWalk walk, const pr_Header& header)
        : PictureReader(PictureInfo{InputFormat::Png, header.width, header.height}), walk_(walk), header_(header) {}
    PictureFile Decode(const ProgressFn& progress) override;

private:
    pr_ChunkWalk walk_;  // just after IHDR
    pr_Header header_;
};

}  // namespace

PictureReaderPtr OpenPng(const std::uint8_t* data, std::size_t size) {
    if (!LooksLikePng(data, size)) throw PictureError("the file ends inside the PNG signature");
    pr_ChunkWalk walk(data, size);
    const pr_Header header = pr_ParseHeader(walk.Next());
    return PictureReaderPtr(new pr_Reader(walk, header));
}

PictureFile pr_Reader::Decode(const ProgressFn& progress) {
    const pr_Layout layout = pr_Walk(walk_, header_);
    const pr_Header& h = layout.header;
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
        const std::uint64_t rowBytes = (columns * bitsPerPixel + 7) / 8;
        maxRow = std::max(maxRow, rowBytes);
        rawBytes += rows * (rowBytes + 1);
    }
    if (rawBytes / 1032 > layout.idatBytes + 64) {
        throw PictureError("the PNG picture data is far too short for its size (" +
                           DescribePictureSize(h.width, h.height) + ")");
    }

    PictureFile picture;
    picture.colour = Picture::Blank(static_cast<std::int32_t>(h.width), static_cast<std::int32_t>(h.height));
    picture.grey = h.colourType == 0 || h.colourType == 4;
    if (h.colourType == 4 || h.colourType == 6 || layout.trns != nullptr) {
        picture.alpha.assign(static_cast<std::size_t>(h.width) * h.height, 255);
    }

    pr_Inflater inflater(layout.idat);
    pr_RowStore store(layout, picture);
    const std::size_t bpp = static_cast<std::size_t>(std::max<std::uint64_t>(1, bitsPerPixel / 8));
    std::vector<std::uint8_t> current(static_cast<std::size_t>(maxRow) + 1), prior(current.size());
    std::uint64_t rowsDone = 0, reported = 0;
    const std::uint64_t rowsTotal = rawBytes > 0 ? h.height * static_cast<std::uint64_t>(h.interlace ? 2 : 1) : 1;
    for (int p = 0; p < passCount; ++p) {
        const std::uint64_t columns = pr_PassCount(h.width, passes[p].x0, passes[p].dx);
        const std::uint64_t rows = pr_PassCount(h.height, passes[p].y0, passes[p].dy);
        if (columns == 0 || rows == 0) continue;
        const auto rowBytes = static_cast<std::size_t>((columns * bitsPerPixel + 7) / 8);
        std::fill(prior.begin(), prior.begin() + static_cast<std::ptrdiff_t>(rowBytes) + 1, 0);
        for (std::uint64_t r = 0; r < rows; ++r) {
            inflater.Read(current.data(), rowBytes + 1);
            pr_Unfilter(current.data(), prior.data(), rowBytes, bpp);
            store.Store(current.data() + 1, passes[p], r, columns);
            std::swap(current, prior);
            ++rowsDone;
            if (progress && rowsDone - reported >= 64) {
                reported = rowsDone;
                progress(std::min(1.0, static_cast<double>(rowsDone) / static_cast<double>(rowsTotal)));
            }
        }
    }
    inflater.Finish();
    if (progress) progress(1.0);
    return picture;
}

}  // namespace kzhost
