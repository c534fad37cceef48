// The result stream and the PNG writer's strips: the file made while rows
// arrive (in any order, in parts, on any number of threads) is byte for
// byte the file of the whole picture; the Huffman-only blocks inflate with
// zlib and libdeflate alike; each strip gets the coding that suits it.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <numeric>
#include <random>

#include "host/pictures/bmp/bmp_writer.h"
#include "host/pictures/deflate/deflate_literals.h"
#include "host/pictures/png/png_writer.h"
#include "host/pictures/result_stream.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

Bytes Inflate(const Bytes& deflate, std::size_t size) {
    Bytes out(size + 1);
    z_stream s{};
    EXPECT_EQ(inflateInit2(&s, -15), Z_OK);
    s.next_in = const_cast<Bytef*>(deflate.data());
    s.avail_in = static_cast<uInt>(deflate.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&s, Z_FINISH), Z_STREAM_END);
    EXPECT_EQ(s.avail_in, 0u);
    out.resize(s.total_out);
    inflateEnd(&s);
    return out;
}

Bytes LibdeflateInflate(const Bytes& deflate, std::size_t size) {
    Bytes out(size);
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    std::size_t in = 0, made = 0;
    EXPECT_EQ(libdeflate_deflate_decompress_ex(d, deflate.data(), deflate.size(), out.data(), out.size(), &in, &made),
              LIBDEFLATE_SUCCESS);
    EXPECT_EQ(in, deflate.size());
    out.resize(made);
    libdeflate_free_decompressor(d);
    return out;
}

TEST(DeflateLiterals, InflatesToTheDataWithZlibAndLibdeflateForEveryKindOfByteCounts) {
    struct Case {
        const char* name;
        std::function<std::uint8_t(std::size_t)> byte;
        std::size_t size;
    };
    std::mt19937 random(5);
    Bytes noise(300000);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    // Counts that grow like Fibonacci's numbers give the deepest Huffman
    // tree: lengths past 15 bits must be limited.
    Bytes skewed;
    {
        std::uint64_t a = 1, b = 1;
        for (int v = 0; v < 26; ++v) {
            skewed.insert(skewed.end(), static_cast<std::size_t>(a), static_cast<std::uint8_t>(v));
            const std::uint64_t c = a + b;
            a = b;
            b = c;
        }
    }
    const Case cases[] = {
        {"one byte", [](std::size_t) { return std::uint8_t{7}; }, 1},
        {"one value", [](std::size_t) { return std::uint8_t{0}; }, 100000},
        {"two values", [](std::size_t i) { return static_cast<std::uint8_t>(i % 3 == 0 ? 255 : 0); }, 70000},
        {"every value", [](std::size_t i) { return static_cast<std::uint8_t>(i * 37); }, 65536},
        {"noise over several blocks", [&](std::size_t i) { return noise[i]; }, noise.size()},
        {"Fibonacci counts", [&](std::size_t i) { return skewed[i]; }, skewed.size()},
    };
    for (const Case& c : cases) {
        Bytes data(c.size);
        for (std::size_t i = 0; i < c.size; ++i) data[i] = c.byte(i);
        for (bool last : {false, true}) {
            Bytes out;
            kzhost::DeflateLiterals(data.data(), data.size(), last, out);
            if (!last) {
                // A sync flush's end, so that another piece can follow.
                ASSERT_GE(out.size(), 4u);
                EXPECT_EQ(Bytes(out.end() - 4, out.end()), (Bytes{0, 0, 0xFF, 0xFF})) << c.name;
                const std::uint8_t end[2] = {0x03, 0x00};  // an empty final fixed block
                out.insert(out.end(), end, end + 2);
            }
            EXPECT_EQ(Inflate(out, data.size()), data) << c.name << (last ? ", last" : "");
            EXPECT_EQ(LibdeflateInflate(out, data.size()), data) << c.name << (last ? ", last" : "");
        }
    }
}

// Feeds a picture's rows to a stream in a shuffled order, each row in two
// writes, the second completing it.
Bytes Streamed(const kzhost::PictureFile& picture, kzhost::OutputFormat format, int threads, bool own,
               std::uint64_t stripBytes, unsigned seed) {
    Bytes file;
    kzhost::ResultShape shape;
    shape.format = format;
    shape.width = picture.colour.width;
    shape.height = picture.colour.height;
    shape.alpha = picture.alpha.empty() ? nullptr : picture.alpha.data();
    shape.grey = format == kzhost::OutputFormat::Png && kzhost::WritesGrey(picture);
    kzhost::ResultSink sink;
    sink.write = [&](const std::uint8_t* d, std::size_t n) { file.insert(file.end(), d, d + n); };
    sink.writeAt = [&](std::uint64_t at, const std::uint8_t* d, std::size_t n) {
        if (file.size() < at + n) file.resize(static_cast<std::size_t>(at + n));
        std::memcpy(file.data() + at, d, n);
    };
    kzhost::ResultStreamOptions options;
    options.threads = threads;
    options.stripBytes = stripBytes;
    kzhost::Picture copy = picture.colour;
    kzhost::ResultStream stream(shape, sink, own ? nullptr : copy.pixels.data(), options);
    std::vector<std::int32_t> order(static_cast<std::size_t>(shape.height));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    const std::size_t rowBytes = picture.colour.rowBytes();
    for (std::int32_t y : order) {
        std::uint8_t* to = stream.Row(y);
        EXPECT_NE(to, nullptr);
        if (to == nullptr) continue;
        std::memset(to, 0xA5, rowBytes);  // overwritten below
        std::memcpy(to, picture.colour.row(y), rowBytes);
        stream.RowComplete(y);
    }
    stream.Finish();
    return file;
}

TEST(ResultStream, MakesTheWholePicturesFileInAnyRowOrderOnAnyThreads) {
    struct Kind {
        kzhost::OutputFormat format;
        bool alpha, grey;
    };
    const Kind kinds[] = {{kzhost::OutputFormat::Png, false, false}, {kzhost::OutputFormat::Png, true, false},
                          {kzhost::OutputFormat::Png, false, true},  {kzhost::OutputFormat::Png, true, true},
                          {kzhost::OutputFormat::Bmp, false, false}, {kzhost::OutputFormat::Bmp, true, false}};
    for (const Kind& k : kinds) {
        const kzhost::PictureFile picture = fixtures::Asymmetric(203, 151, k.alpha, k.grey);
        Bytes whole;
        if (k.format == kzhost::OutputFormat::Bmp) {
            kzhost::EncodeBmp(picture, [&](const std::uint8_t* d, std::size_t n) { whole.insert(whole.end(), d, d + n); }, {});
        } else {
            kzhost::PngWriteOptions options;
            options.stripBytes = 4096;
            kzhost::EncodePng(picture, [&](const std::uint8_t* d, std::size_t n) { whole.insert(whole.end(), d, d + n); }, {},
                              options);
        }
        for (int threads : {1, 2, 3, 8}) {
            for (bool own : {true, false}) {
                const Bytes streamed = Streamed(picture, k.format, threads, own, 4096, static_cast<unsigned>(threads));
                EXPECT_EQ(streamed, whole) << static_cast<int>(k.format) << " alpha " << k.alpha << " grey " << k.grey
                                           << " threads " << threads << " own " << own;
            }
        }
        const kzhost::PictureFile back = fixtures::Decode(whole);
        EXPECT_EQ(back.colour.pixels, picture.colour.pixels);
        EXPECT_EQ(back.alpha, picture.alpha);
    }
}

TEST(ResultStream, RowsOfAStripGoneToTheEncoderCannotBeWrittenAgain) {
    const kzhost::PictureFile picture = fixtures::Asymmetric(64, 40, false, false);
    Bytes file;
    kzhost::ResultShape shape;
    shape.width = 64;
    shape.height = 40;
    kzhost::ResultSink sink;
    sink.write = [&](const std::uint8_t* d, std::size_t n) { file.insert(file.end(), d, d + n); };
    kzhost::ResultStreamOptions options;
    options.stripBytes = 64 * 3 * 10;  // strips of 10 rows
    kzhost::ResultStream stream(shape, sink, nullptr, options);
    for (std::int32_t y = 0; y < 10; ++y) {
        std::memcpy(stream.Row(y), picture.colour.row(y), 64 * 3);
        stream.RowComplete(y);
    }
    EXPECT_EQ(stream.Row(3), nullptr);  // strip 0 is complete and gone
    EXPECT_NE(stream.Row(10), nullptr);
    // Rows never completed go as they are: the caller has checked them.
    stream.Finish();
    EXPECT_EQ(fixtures::Decode(file).colour.width, 64);
}

// A strip's last row is the row above the next strip, whose filters are
// computed against it. Written again after its strip was complete, while
// the strip waited for the one above it: the file must hold what the
// stream took, the strip below filtered against that same row, for PNG on
// one thread and on several.
TEST(ResultStream, ARowWrittenAgainAfterItsStripWasCompleteIsKeptOrRefusedWhole) {
    const std::int32_t width = 40, height = 6;
    const kzhost::PictureFile picture = fixtures::Asymmetric(width, height, false, false);
    const std::size_t rowBytes = picture.colour.rowBytes();
    for (int threads : {1, 3}) {
        for (bool own : {true, false}) {
            Bytes file;
            kzhost::ResultShape shape;
            shape.width = width;
            shape.height = height;
            kzhost::ResultSink sink;
            sink.write = [&](const std::uint8_t* d, std::size_t n) { file.insert(file.end(), d, d + n); };
            kzhost::ResultStreamOptions options;
            options.threads = threads;
            options.stripBytes = rowBytes * 2;  // strips of rows 0-1, 2-3, 4-5
            kzhost::Picture rows = kzhost::Picture::Blank(width, height);
            kzhost::ResultStream stream(shape, sink, own ? nullptr : rows.pixels.data(), options);
            kzhost::Picture expected = picture.colour;
            auto write = [&](std::int32_t y, const std::uint8_t* pixels) {
                std::uint8_t* to = stream.Row(y);
                if (to == nullptr) return false;
                std::memcpy(to, pixels, rowBytes);
                std::memcpy(expected.row(y), pixels, rowBytes);
                return true;
            };
            // Strip 1, then strip 2 (which goes to the encoder, strip 1
            // being complete), then row 3 again, then strip 0.
            for (std::int32_t y : {2, 3, 4, 5}) {
                ASSERT_TRUE(write(y, picture.colour.row(y)));
                stream.RowComplete(y);
            }
            Bytes other(picture.colour.row(3), picture.colour.row(3) + rowBytes);
            for (auto& b : other) b = static_cast<std::uint8_t>(b ^ 0x5A);
            const bool taken = write(3, other.data());
            for (std::int32_t y : {0, 1}) {
                ASSERT_TRUE(write(y, picture.colour.row(y)));
                stream.RowComplete(y);
            }
            stream.Finish();
            // Strip 2 was coded against row 3 as it was: the row is refused.
            EXPECT_FALSE(taken) << threads << " own " << own;
            EXPECT_EQ(fixtures::Decode(file).colour.pixels, expected.pixels) << threads << " own " << own;
        }
    }
}

TEST(ResultStream, TheSinksFailureComesBackFromFinish) {
    kzhost::ResultShape shape;
    shape.width = 300;
    shape.height = 300;
    for (int threads : {1, 4}) {
        std::size_t calls = 0;
        kzhost::ResultSink sink;
        sink.write = [&](const std::uint8_t*, std::size_t) {
            if (++calls > 6) throw std::runtime_error("disk full");  // after the header
        };
        kzhost::ResultStreamOptions options;
        options.threads = threads;
        options.stripBytes = 900 * 10;
        kzhost::ResultStream stream(shape, sink, nullptr, options);
        for (std::int32_t y = 0; y < 300; ++y) {
            std::uint8_t* row = stream.Row(y);
            ASSERT_NE(row, nullptr);
            for (int x = 0; x < 900; ++x) row[x] = static_cast<std::uint8_t>(x * y);
            stream.RowComplete(y);
        }
        EXPECT_THROW(stream.Finish(), std::runtime_error) << threads;
    }
}

TEST(ResultStream, BmpTooLargeIsRefusedBeforeAnythingIsWritten) {
    kzhost::ResultShape shape;
    shape.format = kzhost::OutputFormat::Bmp;
    shape.width = 40000;
    shape.height = 36000;
    bool wrote = false;
    kzhost::ResultSink sink;
    sink.writeAt = [&](std::uint64_t, const std::uint8_t*, std::size_t) { wrote = true; };
    EXPECT_THROW(kzhost::ResultStream(shape, sink, nullptr, {}), kzhost::PictureError);
    EXPECT_FALSE(wrote);
}

// The default encoder threads: all of them up to three, beyond that as many
// as keep the strips in flight within a share of the picture, so that a
// 48-megapixel run on eight processors stays under 1.3 times its RGB size.
TEST(ResultStream, EncoderThreadsForAPictureBoundTheStripsInFlight) {
    struct Case {
        std::int32_t width, height;
        int available, threads;
    } const cases[] = {
        {640, 480, 8, 3},         {640, 480, 2, 2},           {1, 1, 1, 1},           {1, 1, 0, 1},
        {4000, 3000, 8, 3},       {4000, 3000, 3, 3},         {8000, 6000, 8, 3},     {8000, 6000, 64, 3},
        {10000, 10000, 8, 7},     {10000, 10000, 16, 7},      {12000, 9000, 32, 7},   {40000, 25000, 64, 64},
        {400000, 10, 8, 3},       {0, 0, 8, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kzhost::EncoderThreadsFor(c.width, c.height, c.available), c.threads)
            << c.width << " x " << c.height << " on " << c.available;
    }
}

// What the strips' coding gives: an edge picture (mostly zeros, noise
// around them) as Huffman coding alone packs it, a flat drawing as LZ77
// packs it.
TEST(PngWriter, EachStripGetsTheCodingThatSuitsIt) {
    kzhost::PictureFile edges;
    edges.colour = kzhost::Picture::Blank(1000, 300);
    std::mt19937 random(11);
    for (auto& b : edges.colour.pixels) b = random() % 4 == 0 ? static_cast<std::uint8_t>(random() % 64) : 0;
    kzhost::PictureFile flat;
    flat.colour = kzhost::Picture::Blank(1000, 300);
    for (std::size_t i = 0; i < flat.colour.pixels.size(); ++i) flat.colour.pixels[i] = static_cast<std::uint8_t>(i / 30000 * 40);

    auto encoded = [](const kzhost::PictureFile& p) {
        Bytes out;
        kzhost::EncodePng(p, [&](const std::uint8_t* d, std::size_t n) { out.insert(out.end(), d, d + n); }, {});
        return out;
    };
    auto zlibSize = [](const kzhost::PictureFile& p, int level, int strategy) {
        Bytes raw;
        for (int y = 0; y < p.colour.height; ++y) {
            raw.push_back(0);
            raw.insert(raw.end(), p.colour.row(y), p.colour.row(y) + p.colour.rowBytes());
        }
        Bytes out(compressBound(static_cast<uLong>(raw.size())) + 64);
        z_stream s{};
        deflateInit2(&s, level, Z_DEFLATED, 15, 9, strategy);
        s.next_in = raw.data();
        s.avail_in = static_cast<uInt>(raw.size());
        s.next_out = out.data();
        s.avail_out = static_cast<uInt>(out.size());
        deflate(&s, Z_FINISH);
        const std::size_t size = s.total_out;
        deflateEnd(&s);
        return size;
    };
    const Bytes edgeFile = encoded(edges), flatFile = encoded(flat);
    // Within 2 % of the better of zlib's strategies at its default level, and
    // far ahead of the worse.
    EXPECT_LT(edgeFile.size(), zlibSize(edges, 6, Z_HUFFMAN_ONLY) * 102 / 100);
    EXPECT_LT(edgeFile.size() * 110 / 100, zlibSize(edges, 6, Z_DEFAULT_STRATEGY));
    EXPECT_LT(flatFile.size(), zlibSize(flat, 6, Z_DEFAULT_STRATEGY) * 2 + 200);
    EXPECT_LT(flatFile.size() * 10, zlibSize(flat, 6, Z_HUFFMAN_ONLY));
    EXPECT_EQ(fixtures::Decode(edgeFile).colour.pixels, edges.colour.pixels);
    EXPECT_EQ(fixtures::Decode(flatFile).colour.pixels, flat.colour.pixels);
}

}  // namespace
