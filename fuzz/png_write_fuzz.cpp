// kzhost's streamed result files on arbitrary pictures and row orders: a
// small picture (PNG or BMP, with or without alpha, grey, colour, or grey
// but for one pixel in a row the input chooses, so that a grey file is
// started again in colour at any strip and in any order) whose
// rows go to a ResultStream, in strips of one to four rows, up to six of
// them (so that even a picture of a few pixels has several strips and
// every coding of them occurs), in an order the input chooses, each row possibly written several
// times, also after it was complete. The file must decode, with kzhost's
// reader and for PNG with zlib's and libdeflate's inflate of the joined
// IDAT data, to exactly the pixels the stream accepted, and be byte for
// byte the file of the whole picture encoded in row order; it is grey (PNG
// colour type 0 or 4, BMP 8-bit without alpha) exactly when every pixel
// the stream took is. Both are coded
// on the caller's thread: no thread is started per input, so that a run
// goes deep; the same bytes on any number of threads is the unit tests'.
//
// Input: 8 bytes of shape and options, then the pixel bytes; the row order
// is drawn from a generator seeded by the shape bytes.
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "host/pictures/deflate/deflate_format.h"
#include "host/pictures/deflate/zlib_owners.h"
#include "host/pictures/picture_bytes.h"
#include "host/pictures/picture_codec.h"
#include "host/pictures/picture_encode.h"
#include "host/pictures/png/png_format.h"
#include "host/pictures/result_stream.h"
#include "fuzz/require.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Small enough that an input takes well under a millisecond.
constexpr std::int32_t kMostSide = 64;
constexpr std::int32_t kMostPixels = 512;
constexpr std::int32_t kMostStripRows = 4;
constexpr std::int32_t kMostStrips = 6;


struct Case {
    kzhost::OutputFormat format = kzhost::OutputFormat::Png;
    bool alpha = false, grey = false, own = false;
    std::int32_t spoiltRow = -1;  // a grey picture's row with one pixel not grey, or -1
    std::int32_t width = 1, height = 1;
    std::int32_t stripRows = 1;
    int order = 0;      // 0 top down, 1 bottom up, 2 shuffled, 3 strips interleaved
    int rewrites = 0;   // in 16ths: how often a complete row is written again
    std::uint32_t seed = 0;
};

// The picture's bytes from the input: as they come (noise, which Huffman
// coding alone suits), repeated runs (which LZ77 suits), or sparse values
// around zero (an edge picture).
kzhost::PictureFile Picture(const Case& c, int kind, const std::uint8_t* data, std::size_t size) {
    kzhost::PictureFile picture;
    picture.colour = kzhost::Picture::Blank(c.width, c.height);
    const std::size_t pixels = static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height);
    Bytes source(pixels * 4);
    if (size == 0) {
        std::fill(source.begin(), source.end(), 0);
    } else if (kind == 0) {
        for (std::size_t i = 0; i < source.size(); ++i) source[i] = data[i % size];
    } else if (kind == 1) {
        std::size_t at = 0;
        for (std::size_t i = 0; at < source.size(); i = (i + 2) % (size + size % 2)) {
            const std::uint8_t value = data[i % size];
            const std::size_t run = 1 + (i + 1 < size ? data[i + 1] : 7) % 64 * 5;
            for (std::size_t k = 0; k < run && at < source.size(); ++k) source[at++] = value;
        }
    } else {
        for (std::size_t i = 0; i < source.size(); ++i) {
            const std::uint8_t b = data[(i * 7) % size];
            source[i] = b % 5 == 0 ? static_cast<std::uint8_t>(b >> 2) : 0;
        }
    }
    for (std::size_t p = 0; p < pixels; ++p) {
        std::uint8_t* rgb = &picture.colour.pixels[p * 3];
        rgb[0] = source[p * 4];
        rgb[1] = c.grey ? rgb[0] : source[p * 4 + 1];
        rgb[2] = c.grey ? rgb[0] : source[p * 4 + 2];
    }
    if (c.spoiltRow >= 0) {
        std::uint8_t* rgb = picture.colour.row(c.spoiltRow) + static_cast<std::size_t>(c.seed % static_cast<std::uint32_t>(c.width)) * 3;
        rgb[1] = static_cast<std::uint8_t>(rgb[0] + 1);
    }
    if (c.alpha) {
        picture.alpha.resize(pixels);
        for (std::size_t p = 0; p < pixels; ++p) picture.alpha[p] = source[p * 4 + 3];
    }
    return picture;
}

std::uint64_t StripBytes(const Case& c) {
    return static_cast<std::uint64_t>(c.stripRows) * static_cast<std::uint64_t>(c.width) * 3;
}

// The whole picture's file, rows in order.
Bytes Whole(const kzhost::PictureFile& picture, const Case& c) {
    kzhost::EncodeOptions options;
    options.stripBytes = StripBytes(c);
    options.threads = 1;
    return kzhost::EncodePictureFile(picture, c.format, {}, options);
}

// The rows of `wanted` through a stream in the case's order; `accepted`
// becomes what the stream took (a write to a row whose strip has gone to
// the encoder is refused and leaves the row as it was).
Bytes Streamed(const kzhost::PictureFile& wanted, const Case& c, kzhost::Picture& accepted) {
    Bytes file;
    kzhost::ResultShape shape;
    shape.format = c.format;
    shape.width = c.width;
    shape.height = c.height;
    shape.alpha = wanted.alpha.empty() ? nullptr : wanted.alpha.data();
    const kzhost::ResultSink sink = kzhost::MemorySink(file);
    kzhost::ResultStreamOptions options;
    options.threads = 1;
    options.stripBytes = StripBytes(c);

    accepted = kzhost::Picture::Blank(c.width, c.height);  // the caller's rows, for an in-place stream
    kzhost::ResultStream stream(shape, sink, c.own ? nullptr : accepted.pixels.data(), options);
    Bytes held(accepted.pixels.size(), 0);  // what each row holds in the stream

    std::vector<std::int32_t> order(static_cast<std::size_t>(c.height));
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 random(c.seed);
    if (c.order == 1) std::reverse(order.begin(), order.end());
    if (c.order == 2) std::shuffle(order.begin(), order.end(), random);
    if (c.order == 3) {
        // Row k of every strip, then row k + 1 of every strip.
        std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
            return a % c.stripRows < b % c.stripRows;
        });
    }
    const std::size_t rowBytes = accepted.rowBytes();
    std::vector<std::int32_t> completed;
    auto write = [&](std::int32_t y, const std::uint8_t* pixels) {
        std::uint8_t* to = stream.Row(y);
        if (to == nullptr) return;
        std::memcpy(to, pixels, rowBytes);
        std::memcpy(held.data() + rowBytes * static_cast<std::size_t>(y), pixels, rowBytes);
    };
    Bytes garbage(rowBytes);
    for (std::int32_t y : order) {
        // A first write that the second replaces.
        if (random() % 4 == 0) {
            for (auto& b : garbage) b = static_cast<std::uint8_t>(random());
            write(y, garbage.data());
        }
        write(y, wanted.colour.row(y));
        stream.RowComplete(y);
        completed.push_back(y);
        // A row complete before, written again: with the same pixels, or
        // with others that the stream takes as long as it still can.
        if (c.rewrites > 0 && static_cast<int>(random() % 16) < c.rewrites) {
            const std::int32_t again = completed[random() % completed.size()];
            if (random() % 2 == 0) {
                write(again, wanted.colour.row(again));
            } else {
                for (auto& b : garbage) b = static_cast<std::uint8_t>(random());
                if (c.grey) {
                    for (std::size_t x = 0; x < rowBytes; x += 3) garbage[x + 1] = garbage[x + 2] = garbage[x];
                }
                write(again, garbage.data());
            }
        }
    }
    stream.Finish();
    accepted.pixels = held;
    return file;
}

// PNG's unfiltering, written out plainly to check the writer's filters.
Bytes Unfilter(const Bytes& filtered, std::size_t length, std::size_t bpp, std::size_t rows) {
    REQUIRE(filtered.size() == rows * (length + 1));
    Bytes out(rows * length);
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint8_t* f = &filtered[y * (length + 1)];
        std::uint8_t* r = &out[y * length];
        const std::uint8_t* up = y > 0 ? r - length : nullptr;
        for (std::size_t i = 0; i < length; ++i) {
            const int a = i >= bpp ? r[i - bpp] : 0;
            const int b = up != nullptr ? up[i] : 0;
            const int c = up != nullptr && i >= bpp ? up[i - bpp] : 0;
            int predicted = 0;
            switch (f[0]) {
                case 0: predicted = 0; break;
                case 1: predicted = a; break;
                case 2: predicted = b; break;
                case 3: predicted = (a + b) / 2; break;
                case 4: {
                    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                    predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                    break;
                }
                default: REQUIRE(false);
            }
            r[i] = static_cast<std::uint8_t>(f[1 + i] + predicted);
        }
    }
    return out;
}

// The PNG's IDAT data inflated by zlib and by libdeflate (each checking
// the adler32), unfiltered and compared with the picture.
void CheckPngStream(const Bytes& file, const kzhost::PictureFile& picture, bool grey) {
    REQUIRE(file.size() > 8 && std::memcmp(file.data(), kzhost::kPngSignature, 8) == 0);
    Bytes idat;
    bool ended = false;
    for (std::size_t at = 8; at < file.size();) {
        REQUIRE(at + 12 <= file.size());
        const std::uint32_t length = kzhost::Be32(&file[at]);
        REQUIRE(at + 12 + length <= file.size());
        const std::uint8_t* type = &file[at + 4];
        const std::uint32_t crc = kzhost::Be32(&file[at + 8 + length]);
        REQUIRE(crc == static_cast<std::uint32_t>(::crc32(0, type, 4 + length)));
        if (std::memcmp(type, "IDAT", 4) == 0) idat.insert(idat.end(), type + 4, type + 4 + length);
        if (std::memcmp(type, "IEND", 4) == 0) ended = at + 12 + length == file.size();
        at += 12 + length;
    }
    REQUIRE(ended);

    const std::size_t width = static_cast<std::size_t>(picture.colour.width);
    const std::size_t height = static_cast<std::size_t>(picture.colour.height);
    const std::size_t bpp = (grey ? 1 : 3) + (picture.alpha.empty() ? 0 : 1);
    const std::size_t length = width * bpp;
    const std::size_t raw = height * (length + 1);

    Bytes zlibOut(raw + 1);
    kzhost::InflateStream s(kzhost::deflate::kWindowBits);
    REQUIRE(s.ready());
    s->next_in = idat.data();
    s->avail_in = static_cast<uInt>(idat.size());
    s->next_out = zlibOut.data();
    s->avail_out = static_cast<uInt>(zlibOut.size());
    REQUIRE(inflate(s.get(), Z_FINISH) == Z_STREAM_END);
    REQUIRE(s->avail_in == 0 && s->total_out == raw);
    zlibOut.resize(raw);

    Bytes libdeflateOut(raw);
    const kzhost::UniqueDecompressor d(libdeflate_alloc_decompressor());
    REQUIRE(d != nullptr);
    std::size_t in = 0, made = 0;
    const libdeflate_result result =
        libdeflate_zlib_decompress_ex(d.get(), idat.data(), idat.size(), libdeflateOut.data(), raw, &in, &made);
    REQUIRE(result == LIBDEFLATE_SUCCESS && in == idat.size() && made == raw);
    REQUIRE(libdeflateOut == zlibOut);

    const Bytes rows = Unfilter(zlibOut, length, bpp, height);
    for (std::size_t p = 0; p < width * height; ++p) {
        const std::uint8_t* got = &rows[p * bpp];
        const std::uint8_t* rgb = &picture.colour.pixels[p * 3];
        if (grey) {
            REQUIRE(got[0] == rgb[0]);
        } else {
            REQUIRE(std::memcmp(got, rgb, 3) == 0);
        }
        if (!picture.alpha.empty()) REQUIRE(got[bpp - 1] == picture.alpha[p]);
    }
}

bool AllGrey(const kzhost::Picture& picture) {
    for (std::size_t i = 0; i < picture.pixels.size(); i += 3) {
        if (picture.pixels[i] != picture.pixels[i + 1] || picture.pixels[i] != picture.pixels[i + 2]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    Case c;
    c.alpha = data[0] & 1;
    c.grey = (data[0] >> 1) & 1;
    c.format = (data[0] >> 2) & 1 ? kzhost::OutputFormat::Bmp : kzhost::OutputFormat::Png;
    c.own = (data[0] >> 3) & 1;
    c.order = (data[0] >> 6) & 3;
    c.width = 1 + static_cast<std::int32_t>(kzhost::Le16(data + 1) % kMostSide);
    c.height = 1 + static_cast<std::int32_t>(kzhost::Le16(data + 3) % kMostSide);
    c.stripRows = 1 + data[5] % kMostStripRows;
    c.rewrites = data[6] % 17;
    const int kind = (data[6] / 17) % 3;
    c.seed = kzhost::Le32(data + 4) ^ data[7];
    if (c.width * c.height > kMostPixels) c.height = std::max<std::int32_t>(1, kMostPixels / c.width);
    c.height = std::min(c.height, kMostStrips * c.stripRows);
    // Bits 4-5 of data[0]: a grey picture spoilt in one row.
    if (c.grey && ((data[0] >> 4) & 3) != 0) c.spoiltRow = static_cast<std::int32_t>(data[7] % c.height);

    const kzhost::PictureFile wanted = Picture(c, kind, data + 8, size - 8);
    kzhost::PictureFile accepted;
    accepted.alpha = wanted.alpha;
    const Bytes streamed = Streamed(wanted, c, accepted.colour);
    const bool grey = AllGrey(accepted.colour);

    // The reader gives back what the stream took.
    const kzhost::PictureFile back =
        kzhost::OpenPicture(kzhost::MemorySource(streamed.data(), streamed.size()), streamed.size(), {})->Decode({});
    REQUIRE(back.colour.width == c.width && back.colour.height == c.height);
    REQUIRE(back.colour.pixels == accepted.colour.pixels);
    REQUIRE(back.alpha == accepted.alpha);
    if (c.format == kzhost::OutputFormat::Png) {
        REQUIRE(streamed[25] == (grey ? (c.alpha ? 4 : 0) : (c.alpha ? 6 : 2)));
        CheckPngStream(streamed, accepted, grey);
    } else {
        REQUIRE(streamed[28] == (c.alpha ? 32 : grey ? 8 : 24));
    }
    // The same bytes as the whole picture's file made on one thread.
    REQUIRE(streamed == Whole(accepted, c));
    return 0;
}
