#include "host/pictures/png/png_strip_coder.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <new>
#include <utility>

#include "host/pictures/deflate/deflate_format.h"
#include "host/pictures/deflate/deflate_literals.h"
#include "host/pictures/deflate/zlib_owners.h"
#include "host/pictures/picture_types.h"
#include "host/pictures/png/png_row_filter.h"

namespace kzhost {
namespace {

// The rows measured for the choice: about this many filtered bytes, around
// the strip's centre (its first rows are the edge of what it shows).
constexpr std::size_t kSampleBytes = 64 << 10;
// The levels for LZ77 coding: zlib's fastest kind of search (levels 1-3,
// no lazy matching), whose time per byte is bounded, for the strips that
// zlib codes; zlib's level 6 took twice the time for a fifth less
// (performance.md). The last strip is libdeflate's, at its level 6, near
// zlib's level 3 in time. zlib's largest memory level.
constexpr int kZlibLzLevel = 3;
constexpr int kLastLzLevel = 6;
constexpr int kMemoryLevel = 9;
// The run-length coding (LZ77 with matches at distance 1 alone) is zlib's
// at this level (any level gives the same).
constexpr int kRunLevel = 1;

enum class Coding { Huffman, Runs, Lz77 };

struct Choice {
    PngRowFilter filter;
    Coding coding;
};

// Rows [first, first + count) filtered into `out` (count * (length + 1) bytes).
void Filter(const PngStripRows& strip, std::size_t first, std::size_t count, PngRowFilter filter,
               const std::uint8_t* zeros, std::uint8_t* out) {
    for (std::size_t i = first; i < first + count; ++i, out += strip.length + 1) {
        const std::uint8_t* prior = i > 0 ? strip.rows[i - 1] : strip.above != nullptr ? strip.above : zeros;
        FilterPngRow(filter, strip.rows[i], prior, strip.length, strip.bpp, out);
    }
}

// The bytes that LZ77 coding needs for `data`, told by libdeflate's fastest
// level (the final coding, zlib's, is near it). Its room is the whole
// bound: libdeflate codes otherwise in less room.
double Lz77Bytes(const std::uint8_t* data, std::size_t size) {
    // Made for each strip: mingw-w64's thread_local objects with destructors
    // are not safe to use.
    const UniqueCompressor compressor(libdeflate_alloc_compressor(1));
    if (!compressor) throw std::bad_alloc();
    std::vector<std::uint8_t> out(libdeflate_deflate_compress_bound(compressor.get(), size));
    const std::size_t made = libdeflate_deflate_compress(compressor.get(), data, size, out.data(), out.size());
    return made == 0 ? static_cast<double>(size) : static_cast<double>(made);
}

// zlib's coding of `size` bytes into `out`, ending with a sync flush or,
// for the last strip, the stream's final block.
void Zlib(const std::uint8_t* data, std::size_t size, bool last, int level, int strategy, std::vector<std::uint8_t>& out);

// The bytes that run-length coding makes of `data`, as the strip's coding
// would make them.
double RunsBytes(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out;
    Zlib(data, size, true, kRunLevel, Z_RLE, out);
    return static_cast<double>(out.size());
}

// LZ77 and Huffman coding. The last strip, which ends the stream, is
// libdeflate's (faster and smaller); the others are zlib's, as libdeflate's
// one call cannot end a piece anywhere but on a final block, and a sync
// flush ends each.
void Lz77(const std::vector<std::uint8_t>& filtered, bool last, std::vector<std::uint8_t>& out) {
    if (last) {
        const UniqueCompressor compressor(libdeflate_alloc_compressor(kLastLzLevel));
        if (!compressor) throw std::bad_alloc();
        out.resize(libdeflate_deflate_compress_bound(compressor.get(), filtered.size()));
        const std::size_t made =
            libdeflate_deflate_compress(compressor.get(), filtered.data(), filtered.size(), out.data(), out.size());
        if (made == 0) throw PictureError(PictureFault::PngCompressFailedLibdeflate);
        out.resize(made);
        return;
    }
    Zlib(filtered.data(), filtered.size(), false, kZlibLzLevel, Z_DEFAULT_STRATEGY, out);
}

// zlib's smallest window and memory level that leave run-length coding's
// bytes for `size` bytes as the largest make them: its matches are one
// byte back, and a block ends when its symbols fill the buffer of 2^(level
// + 6) (less one), which all of a small strip fits. A small strip's stream
// (every trial's, of 64 KiB at most) is then made in a fraction of the time.
int RunsMemoryLevel(std::size_t size) {
    int level = 1;
    while (level < kMemoryLevel && (std::size_t{1} << (level + 6)) < size + 2) ++level;
    return level;
}
int RunsWindowBits(std::size_t size) {
    int bits = 9;  // zlib's least for raw deflate
    while (bits < deflate::kWindowBits && (std::size_t{1} << bits) < size) ++bits;
    return bits;
}

void Zlib(const std::uint8_t* data, std::size_t size, bool last, int level, int strategy, std::vector<std::uint8_t>& out) {
    const bool runs = strategy == Z_RLE;
    DeflateStream stream(level, -(runs ? RunsWindowBits(size) : deflate::kWindowBits),
                         runs ? RunsMemoryLevel(size) : kMemoryLevel, strategy);
    if (!stream.ready()) throw std::bad_alloc();
    // Room for the whole strip at once, the flush's stored block included
    // (zlib's bound of each step, as zlib counts in 32 bits on Windows).
    const std::size_t steps = size / kZlibStepBytes + 1;
    out.resize(steps * (deflateBound(stream.get(), static_cast<uLong>(std::min(size, kZlibStepBytes))) + 16));
    std::size_t in = 0, made = 0;
    int result = Z_OK;
    for (bool final = false; !final;) {
        const std::size_t take = std::min(size - in, kZlibStepBytes);
        const std::size_t room = std::min(out.size() - made, kZlibStepBytes);
        final = in + take == size;
        stream->next_in = const_cast<Bytef*>(data + in);
        stream->avail_in = static_cast<uInt>(take);
        stream->next_out = out.data() + made;
        stream->avail_out = static_cast<uInt>(room);
        result = ::deflate(stream.get(), final ? (last ? Z_FINISH : Z_SYNC_FLUSH) : Z_NO_FLUSH);
        in += take - stream->avail_in;
        made += room - stream->avail_out;
        // A step that filled its room may have more to give: never cut it.
        if (result == Z_STREAM_ERROR || stream->avail_in != 0 || stream->avail_out == 0) break;
    }
    if (result != (last ? Z_STREAM_END : Z_OK) || in != size || stream->avail_out == 0) {
        throw PictureError(PictureFault::PngCompressFailedZlib);
    }
    out.resize(made);
}

// The estimate of the rows with no filter, a block of them at a time, as
// DeflateLiteralsSize counts blocks (each estimate is a whole number of
// eighths: their sum is exact).
double PlainLiteralsSize(const PngStripRows& strip, std::size_t first, std::size_t rows) {
    std::vector<std::uint8_t> block(std::min(kLiteralsBlockBytes, rows * (strip.length + 1)));
    double total = 0;
    std::size_t filled = 0;
    for (std::size_t i = first; i < first + rows; ++i) {
        // Row i as the None filter gives it: its filter byte, then the row.
        for (std::size_t at = 0; at < strip.length + 1;) {
            const std::size_t take = std::min(block.size() - filled, strip.length + 1 - at);
            if (at == 0) {
                block[filled] = static_cast<std::uint8_t>(PngRowFilter::None);
                std::copy(strip.rows[i], strip.rows[i] + take - 1, block.begin() + static_cast<std::ptrdiff_t>(filled) + 1);
            } else {
                std::copy(strip.rows[i] + at - 1, strip.rows[i] + at - 1 + take, block.begin() + static_cast<std::ptrdiff_t>(filled));
            }
            at += take;
            filled += take;
            if (filled == block.size()) {
                total += DeflateLiteralsSize(block.data(), filled);
                filled = 0;
            }
        }
    }
    if (filled > 0) total += DeflateLiteralsSize(block.data(), filled);
    return total;
}

// The rows measured: about kSampleBytes of them, around the strip's centre.
struct Sample {
    std::size_t first, rows;
};
Sample SampleOf(const PngStripRows& strip) {
    const std::size_t rows = std::max<std::size_t>(1, std::min(strip.count, kSampleBytes / (strip.length + 1)));
    return {(strip.count - rows) / 2, rows};
}

// The choice, measured on the sample's rows. `filtered` (the strip's
// filtered bytes) is left holding them with the adaptive filter, in their
// place, for when that filter is chosen.
Choice Choose(const PngStripRows& strip, const Sample& sample, const std::uint8_t* zeros, std::uint8_t* filtered) {
    // A row of a wide picture is many megabytes: the rows with no filter are
    // only counted, never held.
    const double plain = PlainLiteralsSize(strip, sample.first, sample.rows);
    std::uint8_t* const adaptive = filtered + sample.first * (strip.length + 1);
    const std::size_t size = sample.rows * (strip.length + 1);
    Filter(strip, sample.first, sample.rows, PngRowFilter::Adaptive, zeros, adaptive);
    const double huffman = DeflateLiteralsSize(adaptive, size);
    // From the cheapest to the dearest: a dearer coding is taken only when
    // it is smaller.
    const double candidates[4] = {plain, huffman, RunsBytes(adaptive, size), Lz77Bytes(adaptive, size)};
    const Choice choices[4] = {{PngRowFilter::None, Coding::Huffman},
                               {PngRowFilter::Adaptive, Coding::Huffman},
                               {PngRowFilter::Adaptive, Coding::Runs},
                               {PngRowFilter::Adaptive, Coding::Lz77}};
    int best = 0;
    for (int i = 1; i < 4; ++i) {
        if (candidates[i] < candidates[best]) best = i;
    }
    return choices[best];
}

}  // namespace

PngStripCode CodePngStrip(const PngStripRows& strip, bool last) {
    PngStripScratch scratch;
    return CodePngStrip(strip, last, scratch);
}

PngStripCode CodePngStrip(const PngStripRows& strip, bool last, PngStripScratch& scratch) {
    // The prior of the picture's first row alone.
    const std::vector<std::uint8_t> zeros(strip.above == nullptr ? strip.length : 0, 0);
    // Every byte is written below, whatever the room held.
    std::vector<std::uint8_t>& filtered = scratch.filtered;
    filtered.resize(strip.count * (strip.length + 1));
    const Sample sample = SampleOf(strip);
    const Choice choice = Choose(strip, sample, zeros.data(), filtered.data());

    PngStripCode code;
    code.deflate = std::move(scratch.deflate);
    code.deflate.clear();
    scratch.deflate = {};
    // The rows measured are filtered already when the adaptive filter won.
    const std::size_t stride = strip.length + 1;
    if (choice.filter == PngRowFilter::Adaptive) {
        const std::size_t after = sample.first + sample.rows;
        Filter(strip, 0, sample.first, choice.filter, zeros.data(), filtered.data());
        Filter(strip, after, strip.count - after, choice.filter, zeros.data(), filtered.data() + after * stride);
    } else {
        Filter(strip, 0, strip.count, choice.filter, zeros.data(), filtered.data());
    }
    code.length = filtered.size();
    code.adler = libdeflate_adler32(1, filtered.data(), filtered.size());

    if (choice.coding == Coding::Huffman) {
        code.deflate.reserve(filtered.size() / 2);
        DeflateLiterals(filtered.data(), filtered.size(), last, code.deflate);
    } else if (choice.coding == Coding::Runs) {
        Zlib(filtered.data(), filtered.size(), last, kRunLevel, Z_RLE, code.deflate);
    } else {
        Lz77(filtered, last, code.deflate);
    }
    return code;
}

}  // namespace kzhost
