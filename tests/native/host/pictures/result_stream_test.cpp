// The result stream and the PNG writer's strips: the file made while rows
// arrive (in any order, in parts, on any number of threads) is byte for
// byte the file of the whole picture, a grey picture's written grey or, for
// one pixel that is not, in colour, as if colour from the start; each strip
// gets the coding that suits it; the default encoder threads keep to the
// memory they are told.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <numeric>
#include <random>

#include "host/pictures/picture_encode.h"
#include "host/pictures/result_stream.h"
#include "host/pictures/strip_schedule.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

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
    const kzhost::ResultSink sink = kzhost::MemorySink(file);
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

// PNG's colour type (byte 25) or BMP's bits a pixel (byte 28).
int LayoutOf(const Bytes& file, kzhost::OutputFormat format) {
    return format == kzhost::OutputFormat::Png ? file[25] : file[28];
}

TEST(ResultStream, MakesTheWholePicturesFileInAnyRowOrderOnAnyThreads) {
    struct Kind {
        kzhost::OutputFormat format;
        bool alpha, grey;        // grey: every pixel R = G = B (the input itself is not told grey)
        std::int32_t spoiltRow;  // a grey picture's pixel made not grey in this row, or -1
        int layout;              // PNG's colour type or BMP's bits a pixel
    };
    const auto png = kzhost::OutputFormat::Png, bmp = kzhost::OutputFormat::Bmp;
    const Kind kinds[] = {{png, false, false, -1, 2}, {png, true, false, -1, 6}, {png, false, true, -1, 0},
                          {png, true, true, -1, 4},   {png, false, true, 140, 2}, {png, true, true, 3, 6},
                          {png, false, true, 0, 2},   {png, false, true, 150, 2}, {bmp, false, false, -1, 24},
                          {bmp, true, false, -1, 32}, {bmp, false, true, -1, 8},  {bmp, true, true, -1, 32},
                          {bmp, false, true, 77, 24}, {bmp, false, true, 150, 24}};
    for (const Kind& k : kinds) {
        kzhost::PictureFile picture = fixtures::Asymmetric(203, 151, k.alpha, k.grey);
        picture.grey = false;
        if (k.spoiltRow >= 0) picture.colour.row(k.spoiltRow)[7 * 3 + 2] ^= 1;
        kzhost::EncodeOptions options;
        options.stripBytes = 4096;
        const Bytes whole = kzhost::EncodePictureFile(picture, k.format, {}, options);
        const std::string what = std::string(k.format == png ? "PNG" : "BMP") + " alpha " + std::to_string(k.alpha) +
                                 " grey " + std::to_string(k.grey) + " spoilt " + std::to_string(k.spoiltRow);
        for (int threads = 1; threads <= 8; ++threads) {
            for (bool own : {true, false}) {
                const Bytes streamed = Streamed(picture, k.format, threads, own, 4096, static_cast<unsigned>(threads));
                EXPECT_EQ(streamed, whole) << what << " threads " << threads << " own " << own;
            }
        }
        EXPECT_EQ(LayoutOf(whole, k.format), k.layout) << what;
        const kzhost::PictureFile back = fixtures::Decode(whole);
        EXPECT_EQ(back.colour.pixels, picture.colour.pixels) << what;
        EXPECT_EQ(back.alpha, picture.alpha) << what;
        // And as a reader of its own sees it.
        int w = 0, h = 0;
        EXPECT_EQ(fixtures::StbRgba(whole, w, h), fixtures::Rgba(picture)) << what;
    }
}

// A grey file started again in colour holds, byte for byte, the file of a
// stream whose first strip gone was the colour one: rows top down restart
// at the first colour strip; the strips above and below it and that strip
// first send the colour strip before any grey one (but for the last strip,
// which goes at the end). For each, the sink is told to start again exactly
// when a grey strip went first.
TEST(ResultStream, AColourStripAfterGreyOnesStartsTheFileAgainAsIfColourFromTheStart) {
    const std::int32_t width = 97, height = 60, stripRows = 6;
    const std::uint64_t stripBytes = static_cast<std::uint64_t>(stripRows) * width * 3;
    struct Case {
        kzhost::OutputFormat format;
        bool alpha;
        std::int32_t spoiltRow;
    };
    const Case cases[] = {{kzhost::OutputFormat::Png, false, 33}, {kzhost::OutputFormat::Png, true, 33},
                          {kzhost::OutputFormat::Bmp, false, 33}, {kzhost::OutputFormat::Png, false, height - 1},
                          {kzhost::OutputFormat::Bmp, false, height - 1}, {kzhost::OutputFormat::Png, false, 5}};
    for (const Case& c : cases) {
        kzhost::PictureFile picture = fixtures::Asymmetric(width, height, c.alpha, true);
        picture.colour.row(c.spoiltRow)[(width - 1) * 3] ^= 0x10;  // the row's last pixel
        const std::int32_t colourStrip = c.spoiltRow / stripRows;
        // The colour strip and the ones above and below it first (it goes
        // as soon as the three are complete), then the rest top down.
        std::vector<std::int32_t> colourFirst;
        for (std::int32_t y = (colourStrip - 1) * stripRows; y < height && y < (colourStrip + 2) * stripRows; ++y) {
            if (y >= 0) colourFirst.push_back(y);
        }
        for (std::int32_t y = 0; y < height; ++y) {
            if (std::find(colourFirst.begin(), colourFirst.end(), y) == colourFirst.end()) colourFirst.push_back(y);
        }
        std::vector<std::int32_t> topDown(static_cast<std::size_t>(height));
        std::iota(topDown.begin(), topDown.end(), 0);
        const std::string what = std::string(c.format == kzhost::OutputFormat::Png ? "PNG" : "BMP") + " alpha " +
                                 std::to_string(c.alpha) + " spoilt " + std::to_string(c.spoiltRow);
        for (int threads : {1, 4}) {
            Bytes files[2];
            int restarts[2] = {0, 0};
            const std::vector<std::int32_t>* orders[2] = {&topDown, &colourFirst};
            for (int run = 0; run < 2; ++run) {
                kzhost::ResultShape shape;
                shape.format = c.format;
                shape.width = width;
                shape.height = height;
                shape.alpha = picture.alpha.empty() ? nullptr : picture.alpha.data();
                kzhost::ResultSink sink = kzhost::MemorySink(files[run]);
                const auto clear = sink.restart;
                sink.restart = [&restarts, run, clear] {
                    ++restarts[run];
                    clear();
                };
                kzhost::ResultStreamOptions options;
                options.threads = threads;
                options.stripBytes = stripBytes;
                kzhost::ResultStream stream(shape, sink, nullptr, options);
                for (std::int32_t y : *orders[run]) {
                    std::uint8_t* to = stream.Row(y);
                    ASSERT_NE(to, nullptr) << what;
                    std::memcpy(to, picture.colour.row(y), picture.colour.rowBytes());
                    stream.RowComplete(y);
                }
                stream.Finish();
            }
            EXPECT_EQ(restarts[0], colourStrip > 0 ? 1 : 0) << what << " threads " << threads;
            // The last strip goes at the end alone, after every other.
            const bool last = colourStrip + 1 == (height + stripRows - 1) / stripRows;
            EXPECT_EQ(restarts[1], last && colourStrip > 0 ? 1 : 0) << what << " threads " << threads;
            EXPECT_EQ(files[0], files[1]) << what << " threads " << threads;
            EXPECT_EQ(LayoutOf(files[0], c.format), c.format == kzhost::OutputFormat::Bmp ? 24 : c.alpha ? 6 : 2) << what;
            EXPECT_EQ(fixtures::Decode(files[0]).colour.pixels, picture.colour.pixels) << what;
        }
    }
}

// A grey file started again in colour at its last row takes the grey
// strips it wrote back from the file (through the sink's `read`; PNG past
// its first IDAT chunk of a megabyte, noise being what deflate cannot
// shrink), not from rows it kept: a read that fails fails the run. Without
// `read`, and for JPEG, which loses detail, the rows are kept packed. Either
// way the bytes are the colour file's.
TEST(ResultStream, AGreyFileStartedAgainReadsItsStripsBackFromTheFile) {
    const std::int32_t width = 1024, height = 1400;  // 5 strips of 341 rows
    enum class Read { Back, None, Fails };
    struct Case {
        kzhost::OutputFormat format;
        bool alpha;
        Read read;
    } const cases[] = {{kzhost::OutputFormat::Png, false, Read::Back}, {kzhost::OutputFormat::Png, true, Read::Back},
                       {kzhost::OutputFormat::Bmp, false, Read::Back}, {kzhost::OutputFormat::Bmp, true, Read::Back},
                       {kzhost::OutputFormat::Png, false, Read::None},
                       {kzhost::OutputFormat::Bmp, false, Read::None}, {kzhost::OutputFormat::Jpeg, false, Read::None},
                       {kzhost::OutputFormat::Png, false, Read::Fails}, {kzhost::OutputFormat::Bmp, false, Read::Fails}};
    std::mt19937 random(7);
    kzhost::PictureFile noise;
    noise.colour = kzhost::Picture::Blank(width, height);
    for (std::size_t i = 0; i < noise.colour.pixels.size(); i += 3) {
        noise.colour.pixels[i] = noise.colour.pixels[i + 1] = noise.colour.pixels[i + 2] = static_cast<std::uint8_t>(random());
    }
    noise.colour.row(height - 1)[5 * 3] ^= 0x01;  // one pixel of the last row not grey
    for (const Case& c : cases) {
        kzhost::PictureFile picture = noise;
        if (c.alpha) {
            picture.alpha.resize(static_cast<std::size_t>(width) * height);
            for (std::uint8_t& a : picture.alpha) a = static_cast<std::uint8_t>(random());
        }
        const Bytes expected = kzhost::EncodePictureFile(picture, c.format);
        for (int threads : {1, 4}) {
            const std::string what = std::to_string(static_cast<int>(c.format)) + " alpha " +
                                     std::to_string(c.alpha) + " read " + std::to_string(static_cast<int>(c.read)) +
                                     " threads " + std::to_string(threads);
            Bytes file;
            kzhost::ResultSink sink = kzhost::MemorySink(file);
            std::uint64_t readBytes = 0;
            if (c.read == Read::None) {
                sink.read = nullptr;
            } else {
                const auto read = sink.read;
                const bool fails = c.read == Read::Fails;
                sink.read = [read, fails, &readBytes](std::uint64_t offset, std::uint8_t* data, std::size_t size) {
                    readBytes += size;
                    return !fails && read(offset, data, size);
                };
            }
            kzhost::ResultShape shape;
            shape.format = c.format;
            shape.width = width;
            shape.height = height;
            shape.alpha = picture.alpha.empty() ? nullptr : picture.alpha.data();
            kzhost::ResultStreamOptions options;
            options.threads = threads;
            kzhost::ResultStream stream(shape, sink, nullptr, options);
            for (std::int32_t y = 0; y < height; ++y) {
                std::memcpy(stream.Row(y), picture.colour.row(y), picture.colour.rowBytes());
                stream.RowComplete(y);
            }
            // On one thread every strip is in the file as soon as it goes;
            // on more, those still in flight at the restart are not yet, and
            // their rows are taken as they are kept.
            const bool allInFile = threads == 1;
            if (c.read == Read::Fails && allInFile) {
                EXPECT_THROW(stream.Finish(), kzhost::PictureError) << what;
                continue;
            }
            if (c.read == Read::Fails) continue;
            stream.Finish();
            EXPECT_EQ(file, expected) << what;
            // The four strips above the last, 1364 grey rows, read back.
            if (c.read == Read::Back && allInFile) {
                EXPECT_GE(readBytes, c.format == kzhost::OutputFormat::Png ? std::uint64_t{1} << 20
                                                                           : std::uint64_t{1364} * width)
                    << what;
            }
        }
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
    for (std::int32_t y = 0; y < 20; ++y) {
        std::memcpy(stream.Row(y), picture.colour.row(y), 64 * 3);
        stream.RowComplete(y);
    }
    EXPECT_EQ(stream.Row(3), nullptr);  // strips 0 and 1 complete: strip 0 gone
    EXPECT_EQ(stream.Row(9), nullptr);
    EXPECT_NE(stream.Row(19), nullptr);  // strip 1 waits for strip 2
    EXPECT_NE(stream.Row(10), nullptr);
    // Rows never completed go as they are: the caller has checked them.
    stream.Finish();
    EXPECT_EQ(fixtures::Decode(file).colour.width, 64);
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

// The default encoder threads keep to what the header tells: never more
// than available, never fewer than three unless fewer are available or a
// strip (one row) is so long that three of them hold more than three
// default strips (then as many as they hold, at least one), and beyond
// that as many as keep the strips in flight on all threads within 12% of
// the picture's RGB size.
TEST(ResultStream, EncoderThreadsForAPictureBoundTheStripsInFlight) {
    struct Size {
        std::int32_t width, height;
    } const sizes[] = {{1, 1},       {640, 480},   {4000, 3000},  {8000, 6000},  {10000, 10000},
                       {12000, 9000}, {40000, 25000}, {400000, 10}, {700000, 10},
                       {20000000, 10}, {100, 100000}, {0, 0}};
    const std::uint64_t percent = kzhost::kInFlightPercent;
    for (const Size& size : sizes) {
        const std::uint64_t rowBytes = static_cast<std::uint64_t>(std::max(size.width, 0)) * 3;
        const std::uint64_t picture = rowBytes * static_cast<std::uint64_t>(std::max(size.height, 0));
        const std::uint64_t stripRows = static_cast<std::uint64_t>(
            std::min(kzhost::StripSchedule::RowsPerStrip(rowBytes, kzhost::kDefaultStripBytes), std::max(size.height, 1)));
        const std::uint64_t perThread = kzhost::kStripsHeldPerEncoderThread * stripRows * rowBytes;
        const auto fits = [&](int threads) { return static_cast<std::uint64_t>(threads) * perThread * 100 <= picture * percent; };
        // The threads always used, each strip counted as a row at least.
        const std::uint64_t strip = stripRows * std::max<std::uint64_t>(rowBytes, 1);
        const int always = static_cast<int>(std::max<std::uint64_t>(
            1, std::min<std::uint64_t>(kzhost::kEncoderThreadsAlways,
                                       kzhost::kEncoderThreadsAlways * kzhost::kDefaultStripBytes / strip)));
        for (int available : {0, 1, 2, 3, 4, 8, 16, 64, 256}) {
            const int threads = kzhost::EncoderThreadsFor(size.width, size.height, available);
            const std::string what = std::to_string(size.width) + " x " + std::to_string(size.height) + " on " +
                                     std::to_string(available);
            EXPECT_LE(threads, std::max(available, 1)) << what;
            EXPECT_GE(threads, std::max(1, std::min(available, always))) << what;
            if (threads > always) {
                EXPECT_TRUE(fits(threads)) << what;
            }
            // No fewer than fit, either (an empty picture has nothing in flight).
            if (picture > 0 && threads < available && fits(threads + 1)) {
                ADD_FAILURE() << what << ": " << threads + 1 << " fit";
            }
        }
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

    auto encoded = [](const kzhost::PictureFile& p) { return kzhost::EncodePictureFile(p, kzhost::OutputFormat::Png); };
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
