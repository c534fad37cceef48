#include "host/pictures/png/png_strip_coder.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>

#include "host/pictures/deflate/deflate_literals.h"
#include "host/pictures/picture_types.h"
#include "host/pictures/png/png_row_filter.h"

namespace kzhost {
namespace {

// The rows measured for the choice: about this many filtered bytes.
constexpr std::size_t kSampleBytes = 64 << 10;
// The level for the LZ77 coding (zlib's default; libdeflate's level 6 is
// near it in size) and zlib's largest memory level.
constexpr int kLzLevel = 6;
constexpr int kMemoryLevel = 9;

enum class sc_Coding { Huffman, Lz77 };

struct sc_Choice {
    PngRowFilter filter;
    sc_Coding coding;
};

// Rows [first, first + count) filtered into `out` (count * (length + 1) bytes).
void sc_Filter(const PngStripRows& strip, std::size_t first, std::size_t count, PngRowFilter filter,
               const std::uint8_t* zeros, std::uint8_t* out) {
    for (std::size_t i = first; i < first + count; ++i, out += strip.length + 1) {
        const std::uint8_t* prior = i > 0 ? strip.rows[i - 1] : strip.above != nullptr ? strip.above : zeros;
        FilterPngRow(filter, strip.rows[i], prior, strip.length, strip.bpp, out);
    }
}

struct sc_FreeCompressor {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// The bytes that LZ77 coding needs for `data`, told by libdeflate's fastest
// level (the final coding, zlib's, is near it).
double sc_Lz77Bytes(const std::uint8_t* data, std::size_t size) {
    // Made for each strip: mingw-w64's thread_local objects with destructors
    // are not safe to use.
    const std::unique_ptr<libdeflate_compressor, sc_FreeCompressor> compressor(libdeflate_alloc_compressor(1));
    if (!compressor) throw std::bad_alloc();
    std::vector<std::uint8_t> out(libdeflate_deflate_compress_bound(compressor.get(), size));
    const std::size_t made = libdeflate_deflate_compress(compressor.get(), data, size, out.data(), out.size());
    return made == 0 ? static_cast<double>(size) : static_cast<double>(made);
}

// LZ77 and Huffman coding. The last strip, which ends the stream, is
// libdeflate's (faster and smaller); the others are zlib's, as libdeflate's
// one call cannot end a piece anywhere but on a final block, and a sync
// flush ends each.
void sc_Lz77(const std::vector<std::uint8_t>& filtered, bool last, std::vector<std::uint8_t>& out) {
    if (last) {
        const std::unique_ptr<libdeflate_compressor, sc_FreeCompressor> compressor(libdeflate_alloc_compressor(kLzLevel));
        if (!compressor) throw std::bad_alloc();
        out.resize(libdeflate_deflate_compress_bound(compressor.get(), filtered.size()));
        const std::size_t made =
            libdeflate_deflate_compress(compressor.get(), filtered.data(), filtered.size(), out.data(), out.size());
        if (made == 0) throw PictureError("libdeflate failed to compress the PNG data");
        out.resize(made);
        return;
    }
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (deflateInit2(&stream, kLzLevel, Z_DEFLATED, -15, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::bad_alloc();
    }
    struct End {
        z_stream& s;
        ~End() { deflateEnd(&s); }
    } end{stream};
    // Room for the whole strip at once, the flush's stored block included.
    out.resize(deflateBound(&stream, static_cast<uLong>(filtered.size())) + 16);
    stream.next_in = const_cast<Bytef*>(filtered.data());
    stream.avail_in = static_cast<uInt>(filtered.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, last ? Z_FINISH : Z_SYNC_FLUSH);
    // A flush that filled the buffer may have more to give: never cut it.
    if (result != (last ? Z_STREAM_END : Z_OK) || stream.avail_in != 0 || stream.avail_out == 0) {
        throw PictureError("zlib failed to compress the PNG data");
    }
    out.resize(stream.total_out);
}

sc_Choice sc_Choose(const PngStripRows& strip, const std::uint8_t* zeros) {
    const std::size_t rows = std::max<std::size_t>(1, std::min(strip.count, kSampleBytes / (strip.length + 1)));
    std::vector<std::uint8_t> plain(rows * (strip.length + 1)), adaptive(plain.size());
    sc_Filter(strip, 0, rows, PngRowFilter::None, zeros, plain.data());
    sc_Filter(strip, 0, rows, PngRowFilter::Adaptive, zeros, adaptive.data());
    const double candidates[3] = {DeflateLiteralsSize(plain.data(), plain.size()),
                                  DeflateLiteralsSize(adaptive.data(), adaptive.size()),
                                  sc_Lz77Bytes(adaptive.data(), adaptive.size())};
    const sc_Choice choices[3] = {{PngRowFilter::None, sc_Coding::Huffman},
                                  {PngRowFilter::Adaptive, sc_Coding::Huffman},
                                  {PngRowFilter::Adaptive, sc_Coding::Lz77}};
    int best = 0;
    for (int i = 1; i < 3; ++i) {
        if (candidates[i] < candidates[best]) best = i;
    }
    return choices[best];
}

}  // namespace

PngStripCode CodePngStrip(const PngStripRows& strip, bool last) {
    const std::vector<std::uint8_t> zeros(strip.length, 0);
    const sc_Choice choice = sc_Choose(strip, zeros.data());

    PngStripCode code;
    std::vector<std::uint8_t> filtered(strip.count * (strip.length + 1));
    sc_Filter(strip, 0, strip.count, choice.filter, zeros.data(), filtered.data());
    code.length = filtered.size();
    code.adler = libdeflate_adler32(1, filtered.data(), filtered.size());

    if (choice.coding == sc_Coding::Huffman) {
        code.deflate.reserve(filtered.size() / 2);
        DeflateLiterals(filtered.data(), filtered.size(), last, code.deflate);
    } else {
        sc_Lz77(filtered, last, code.deflate);
    }
    return code;
}

}  // namespace kzhost
