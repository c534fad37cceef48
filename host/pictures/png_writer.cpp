/*
 * Writes a picture as an 8-bit PNG, compressing strips of rows on several threads. EncodePng cuts
 * the rows into strips; each worker filters its strip and deflates it, primed with the filtered
 * bytes just before it, into a slot of a ring. The slots are delivered in order to the chunk
 * writer, which packs them into IDAT chunks, while the strips' checksums are combined into one.
 * The strips are raw deflate pieces, so the zlib header and the closing checksum are written here
 * around them.
 */
#include "host/pictures/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "host/pictures/ordered_work.h"
#include "host/pictures/picture_bytes.h"
#include "host/pictures/png_reader.h"
#include "host/pictures/png_row_filter.h"

namespace kzhost {
namespace {

// Also the size at which pw_ChunkWriter flushes, so an IDAT chunk is never larger.
constexpr std::size_t kIdatBytes = 1 << 20;
// The farthest that deflate can look back, so a longer dictionary would gain nothing.
constexpr std::size_t kDictionary = 32768;
constexpr int kThreadCap = 16;

// The rows as the file stores them: grey, grey and alpha, RGB or RGBA.
class pw_Rows {
public:
    pw_Rows(const PictureFile& picture, bool grey)
        : picture_(picture), grey_(grey), alpha_(!picture.alpha.empty()),
          channels_((grey ? 1 : 3) + (alpha_ ? 1 : 0)),
          length_(static_cast<std::size_t>(picture.colour.width) * static_cast<std::size_t>(channels_)) {}

    int channels() const { return channels_; }
    std::size_t length() const { return length_; }
    int colourType() const { return grey_ ? (alpha_ ? 4 : 0) : (alpha_ ? 6 : 2); }

    // Row y in the file's layout into `out`; `out` may be left unused when
    // the picture's own row serves (returned).
    const std::uint8_t* Get(std::int64_t y, std::uint8_t* out) const {
        const std::uint8_t* colour = picture_.colour.row(static_cast<std::int32_t>(y));
        const std::size_t width = static_cast<std::size_t>(picture_.colour.width);
        // RGB rows already have the file's layout and are returned without a copy. Callers must
        // therefore use the returned pointer, not `out`.
        if (!grey_ && !alpha_) return colour;
        const std::uint8_t* alpha = alpha_ ? picture_.alpha.data() + static_cast<std::size_t>(y) * width : nullptr;
        if (grey_ && !alpha_) {
            for (std::size_t x = 0; x < width; ++x) out[x] = colour[x * 3];
        } else if (grey_) {
            for (std::size_t x = 0; x < width; ++x) {
                out[x * 2] = colour[x * 3];
                out[x * 2 + 1] = alpha[x];
            }
        } else {
            for (std::size_t x = 0; x < width; ++x) {
                std::memcpy(out + x * 4, colour + x * 3, 3);
                out[x * 4 + 3] = alpha[x];
            }
        }
        return out;
    }

private:
    const PictureFile& picture_;
    // The order of these members matters: channels_ is computed from alpha_, and length_ from
    // channels_.
    bool grey_, alpha_;
    int channels_;
    std::size_t length_;
};

// One strip of rows as a raw deflate stream that the next strip continues;
// the last one ends the stream.
struct pw_Strip {
    std::vector<std::uint8_t> bytes;
    uLong adler = 1;
    std::uint64_t length = 0;  // filtered bytes
};

// One deflate stream for one strip. Prime comes before the first Add, the same output vector goes
// to each Add, and Close comes last, since used_ counts the bytes filled in that vector.
class pw_Deflater {
public:
    pw_Deflater(const PngWriteOptions& options) {
        std::memset(&stream_, 0, sizeof stream_);
        // The negative window bits ask for raw deflate without zlib's header and checksum, which
        // would otherwise stand in the middle of the joined stream.
        if (deflateInit2(&stream_, options.level, Z_DEFLATED, -15, 8, options.strategy) != Z_OK) throw std::bad_alloc();
    }
    ~pw_Deflater() { deflateEnd(&stream_); }
    pw_Deflater(const pw_Deflater&) = delete;
    pw_Deflater& operator=(const pw_Deflater&) = delete;

    void Prime(const std::uint8_t* data, std::size_t size) {
        if (size > 0) deflateSetDictionary(&stream_, data, static_cast<uInt>(size));
    }
    void Add(const std::uint8_t* data, std::size_t size, int flush, std::vector<std::uint8_t>& out) {
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = static_cast<uInt>(size);
        for (;;) {
            // Growing the vector may move it, so next_out is set again from used_ on each round.
            if (out.size() - used_ < 65536) out.resize(std::max<std::size_t>(out.size() * 2, used_ + 65536));
            stream_.next_out = out.data() + used_;
            stream_.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - used_, 1u << 30));
            const uInt before = stream_.avail_out;
            const int result = deflate(&stream_, flush);
            used_ += before - stream_.avail_out;
            if (result == Z_STREAM_END) break;
            if (result != Z_OK && result != Z_BUF_ERROR) throw PictureError("zlib failed to compress the PNG data");
            // Spare output after the input is used up means that the flush is complete. When the
            // output was filled exactly, another round follows; it may report Z_BUF_ERROR, which
            // only says that nothing was left to do.
            if (stream_.avail_in == 0 && stream_.avail_out != 0) break;
        }
    }
    void Close(std::vector<std::uint8_t>& out) { out.resize(used_); }

private:
    z_stream stream_;
    std::size_t used_ = 0;
};

// PNG chunks of at most kIdatBytes of picture data each, with their CRCs.
class pw_ChunkWriter {
public:
    explicit pw_ChunkWriter(const ByteSink& sink) : sink_(sink) {}

    void Chunk(const char* type, const std::uint8_t* data, std::size_t size) {
        std::uint8_t head[8];
        PutBe32(head, static_cast<std::uint32_t>(size));
        std::memcpy(head + 4, type, 4);
        // A PNG chunk's CRC covers the type and the data but not the length.
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
        if (size > 0) crc = crc32_z(crc, data, size);
        std::uint8_t tail[4];
        PutBe32(tail, static_cast<std::uint32_t>(crc));
        sink_(head, 8);
        if (size > 0) sink_(data, size);
        sink_(tail, 4);
    }
    void Picture(const std::uint8_t* data, std::size_t size) {
        while (size > 0) {
            // Fills the pending chunk to exactly kIdatBytes, so chunk borders are independent of
            // strip borders. What remains waits for the next call or for Flush.
            const std::size_t take = std::min(size, kIdatBytes - pending_.size());
            pending_.insert(pending_.end(), data, data + take);
            data += take;
            size -= take;
            if (pending_.size() == kIdatBytes) Flush();
        }
    }
    void Flush() {
        if (!pending_.empty()) Chunk("IDAT", pending_.data(), pending_.size());
        pending_.clear();
    }

private:
    const ByteSink& sink_;
    std::vector<std::uint8_t> pending_;
};

}  // namespace

// The grey flag alone is not enough: a single pixel with differing channels makes the file RGB,
// because pw_Rows stores only the first channel of a grey picture.
bool WritesGrey(const PictureFile& picture) {
    if (!picture.grey) return false;
    const std::vector<std::uint8_t>& p = picture.colour.pixels;
    for (std::size_t i = 0; i + 2 < p.size(); i += 3) {
        if (p[i] != p[i + 1] || p[i] != p[i + 2]) return false;
    }
    return true;
}

void EncodePng(const PictureFile& picture, const ByteSink& sink, const ProgressFn& progress,
               const PngWriteOptions& options) {
    const pw_Rows rows(picture, WritesGrey(picture));
    const std::int64_t height = picture.colour.height;
    const std::size_t length = rows.length();
    const auto bpp = static_cast<std::size_t>(rows.channels());
    const std::uint64_t filtered = length + 1;
    // At 1000 RGB pixels a row takes 3001 bytes, so a strip of 1 << 20 bytes holds 349 rows, and a
    // height of 1000 gives strips of 349, 349 and 302 rows. A row longer than stripBytes still
    // gets a strip of its own.
    const std::int64_t stripRows =
        static_cast<std::int64_t>(std::max<std::uint64_t>(1, options.stripBytes / filtered));
    const auto strips = static_cast<std::size_t>((height + stripRows - 1) / stripRows);
    const int threads = options.threads > 0 ? options.threads : WorkerThreads(kThreadCap);
    const std::size_t window = static_cast<std::size_t>(threads) * 2;
    // Strip index uses slot index % window. This relies on RunOrderedWork, given the same window,
    // not starting strip index + window before strip index is delivered.
    std::vector<pw_Strip> slots(window);

    // Rows y0..y1-1 filtered and appended to `out`.
    auto filterRows = [&](std::int64_t y0, std::int64_t y1, std::vector<std::uint8_t>& out) {
        std::vector<std::uint8_t> current(length), previous(length, 0), line(filtered);
        const std::uint8_t* prior = previous.data();
        // The filters need the unfiltered row above, which comes from the picture and not from
        // another strip's work. Any range of rows can thus be filtered alone, on any thread, with
        // the same result.
        if (y0 > 0) {
            std::vector<std::uint8_t> above(length);
            const std::uint8_t* got = rows.Get(y0 - 1, above.data());
            std::memcpy(previous.data(), got, length);
        }
        for (std::int64_t y = y0; y < y1; ++y) {
            const std::uint8_t* row = rows.Get(y, current.data());
            const std::size_t at = out.size();
            out.resize(at + filtered);
            FilterPngRow(options.filter, row, prior, length, bpp, out.data() + at);
            if (row != current.data()) {
                prior = row;
            } else {
                // The row just built becomes the one above, and the older buffer is reused for the
                // next row.
                std::swap(current, previous);
                prior = previous.data();
            }
        }
    };
    auto work = [&](std::size_t index) {
        pw_Strip& strip = slots[index % window];
        const std::int64_t y0 = static_cast<std::int64_t>(index) * stripRows;
        const std::int64_t y1 = std::min(height, y0 + stripRows);
        pw_Deflater deflater(options);
        if (y0 > 0) {
            // The end of the strip before as the dictionary, as one stream
            // would have it.
            const std::int64_t back = std::min<std::int64_t>(y0, static_cast<std::int64_t>(kDictionary / filtered) + 1);
            std::vector<std::uint8_t> before;
            filterRows(y0 - back, y0, before);
            const std::size_t keep = std::min(before.size(), kDictionary);
            deflater.Prime(before.data() + before.size() - keep, keep);
        }
        std::vector<std::uint8_t> data;
        strip.bytes.clear();
        strip.adler = adler32(0, nullptr, 0);
        strip.length = 0;
        const bool last = index + 1 == strips;
        // Rows in pieces of about 256 KiB, so that the filtered copy stays small.
        const std::int64_t piece = std::max<std::int64_t>(1, static_cast<std::int64_t>((256 << 10) / filtered));
        for (std::int64_t y = y0; y < y1; y += piece) {
            const std::int64_t end = std::min(y1, y + piece);
            data.clear();
            filterRows(y, end, data);
            strip.adler = adler32_z(strip.adler, data.data(), data.size());
            strip.length += data.size();
            // Z_SYNC_FLUSH ends a strip on a byte border without marking the stream's end, so the
            // next strip's bytes can follow directly. Only the last strip may use Z_FINISH, as a
            // decoder stops there.
            const int flush = end < y1 ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
            deflater.Add(data.data(), data.size(), flush, strip.bytes);
        }
        deflater.Close(strip.bytes);
    };

    std::uint8_t header[13];
    PutBe32(header, static_cast<std::uint32_t>(picture.colour.width));
    PutBe32(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;
    header[9] = static_cast<std::uint8_t>(rows.colourType());
    // Compression method, filter method and interlacing, for which 0 means deflate, the standard
    // row filters and no interlacing.
    header[10] = header[11] = header[12] = 0;
    sink(kPngSignature, 8);
    pw_ChunkWriter chunks(sink);
    chunks.Chunk("IHDR", header, sizeof header);
    // Read as one number, 0x7801 is 30721 = 31 * 991; a zlib header must be a multiple of 31.
    const std::uint8_t zlibHeader[2] = {0x78, 0x01};  // deflate, 32 KiB window; the level hint is optional
    chunks.Picture(zlibHeader, 2);
    uLong adler = adler32(0, nullptr, 0);
    RunOrderedWork(strips, threads, window, work, [&](std::size_t index) {
        pw_Strip& strip = slots[index % window];
        chunks.Picture(strip.bytes.data(), strip.bytes.size());
        // Joins the checksums without reading the data again. It needs the length of the strip
        // being added, in filtered bytes, and the strips in file order.
        adler = adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.length));
        // Frees the memory at once, where clear() would keep the capacity in the slot.
        std::vector<std::uint8_t>().swap(strip.bytes);
        if (progress) progress(static_cast<double>(index + 1) / static_cast<double>(strips));
    });
    std::uint8_t check[4];
    PutBe32(check, static_cast<std::uint32_t>(adler));
    // The checksum, big-endian, belongs to the zlib stream and so goes into IDAT data. Flush must
    // follow it, before IEND, to write out the last partly filled chunk.
    chunks.Picture(check, 4);
    chunks.Flush();
    chunks.Chunk("IEND", nullptr, 0);
}

}  // namespace kzhost
