// JPEG as kzhost writes it: through the result stream, read back by
// kzhost's own decoder at the size written, greyscale (one component) when
// the result is grey, thin coloured lines keeping their colour, the quality
// telling size and error apart, the same bytes on any number of threads,
// and libjpeg's failures and the sink's coming out as exceptions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "host/pictures/jpeg/jpeg_writer.h"
#include "host/pictures/picture_encode.h"
#include "host/pictures/result_stream.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

// An edge filter's kind of result: thin lines of full colour, one and two
// pixels wide, on black.
kzhost::PictureFile Lines(int width, int height) {
    kzhost::PictureFile p;
    p.colour = kzhost::Picture::Blank(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = p.colour.row(y) + x * 3;
            if (x % 11 == 5) px[x / 11 % 3] = 255;               // a red, green or blue column
            if (y % 9 == 4 || y % 9 == 5) px[(y / 9 + 1) % 3] = 255;  // a two-row line
        }
    }
    return p;
}

Bytes Jpeg(const kzhost::PictureFile& picture, int quality = kzhost::kDefaultJpegQuality, int threads = 1,
           std::uint64_t stripBytes = kzhost::kDefaultStripBytes) {
    Bytes file;
    kzhost::ResultShape shape;
    shape.format = kzhost::OutputFormat::Jpeg;
    shape.width = picture.colour.width;
    shape.height = picture.colour.height;
    shape.alpha = picture.alpha.empty() ? nullptr : picture.alpha.data();
    shape.jpegQuality = quality;
    kzhost::ResultStreamOptions options;
    options.threads = threads;
    options.stripBytes = stripBytes;
    kzhost::ResultStream stream(shape, kzhost::MemorySink(file), const_cast<std::uint8_t*>(picture.colour.pixels.data()),
                                options);
    for (std::int32_t y = 0; y < shape.height; ++y) stream.RowComplete(y);
    stream.Finish();
    return file;
}

int MaxError(const kzhost::Picture& a, const kzhost::Picture& b) {
    int most = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) most = std::max(most, std::abs(a.pixels[i] - b.pixels[i]));
    return most;
}

// The components of the file's frame (SOF0).
int Components(const Bytes& jpeg) {
    for (std::size_t at = 2; at + 9 < jpeg.size();
         at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3])) {
        if (jpeg[at + 1] == 0xC0) return jpeg[at + 9];
    }
    return 0;
}

TEST(JpegWrite, ReadsBackAtItsSizeGreyAsOneComponentColourAsThree) {
    for (const auto& size : {std::pair<int, int>{1, 1}, {83, 61}, {17, 300}, {640, 9}}) {
        SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
        for (const bool grey : {false, true}) {
            const kzhost::PictureFile source = fixtures::Asymmetric(size.first, size.second, false, grey);
            const Bytes jpeg = Jpeg(source, 100, 1, 4096);  // several strips
            const kzhost::PictureFile back = fixtures::Decode(jpeg);
            ASSERT_EQ(back.colour.width, size.first);
            ASSERT_EQ(back.colour.height, size.second);
            EXPECT_EQ(back.grey, grey);
            EXPECT_EQ(Components(jpeg), grey ? 1 : 3);
            // Quality 100 still rounds in the DCT and the colour conversion.
            EXPECT_LE(MaxError(back.colour, source.colour), grey ? 2 : 12);
        }
    }
}

// A colour picture whose pixels are all grey is one component too; one
// pixel that is not, in its last row, makes it colour.
TEST(JpegWrite, OnlyAResultThatIsGreyThroughoutIsWrittenGrey) {
    kzhost::PictureFile picture = fixtures::Asymmetric(64, 200, false, true);
    picture.grey = false;
    EXPECT_EQ(Components(Jpeg(picture, 90, 2, 2048)), 1);
    picture.colour.row(199)[63 * 3 + 2] ^= 1;
    const Bytes colour = Jpeg(picture, 90, 2, 2048);
    EXPECT_EQ(Components(colour), 3);
    EXPECT_FALSE(fixtures::Decode(colour).grey);
}

// Chroma at full resolution: a one-pixel line of pure colour stays that
// colour (at half resolution it would be smeared into its black
// neighbours), and the error stays far below what subsampling makes.
TEST(JpegWrite, ThinColouredLinesKeepTheirColour) {
    const kzhost::PictureFile lines = Lines(88, 72);
    const kzhost::PictureFile back = fixtures::Decode(Jpeg(lines));
    EXPECT_LE(MaxError(back.colour, lines.colour), 64);
    for (int y = 0; y < 72; ++y) {
        if (y % 9 == 4 || y % 9 == 5) continue;
        for (int x = 5; x < 88; x += 11) {
            const std::uint8_t* px = back.colour.row(y) + x * 3;
            const int lit = x / 11 % 3;
            EXPECT_GE(px[lit], 200) << x << ", " << y;
            for (int c = 0; c < 3; ++c) {
                if (c != lit) {
                    EXPECT_LE(px[c], 64) << x << ", " << y << " component " << c;
                }
            }
        }
    }
}

TEST(JpegWrite, HigherQualityIsLargerAndCloser) {
    const kzhost::PictureFile lines = Lines(120, 90);
    std::size_t lastSize = 0;
    int lastError = 256;
    for (const int quality : {kzhost::kMinJpegQuality, 50, 75, kzhost::kDefaultJpegQuality, kzhost::kMaxJpegQuality}) {
        SCOPED_TRACE(quality);
        const Bytes jpeg = Jpeg(lines, quality);
        const int error = MaxError(fixtures::Decode(jpeg).colour, lines.colour);
        EXPECT_GT(jpeg.size(), lastSize);
        EXPECT_LT(error, lastError);
        lastSize = jpeg.size();
        lastError = error;
    }
}

TEST(JpegWrite, TheSameBytesOnAnyNumberOfThreadsAndStrips) {
    const kzhost::PictureFile picture = fixtures::Asymmetric(300, 257, false, false);
    const Bytes one = Jpeg(picture, 85, 1, 1 << 20);
    for (const int threads : {1, 2, 7}) {
        for (const std::uint64_t stripBytes : {std::uint64_t{900}, std::uint64_t{9000}}) {
            EXPECT_EQ(Jpeg(picture, 85, threads, stripBytes), one) << threads << " threads, strips of " << stripBytes;
        }
    }
    // The whole-picture encoder is the same stream.
    EXPECT_EQ(kzhost::EncodePictureFile(picture, kzhost::OutputFormat::Jpeg), Jpeg(picture));
}

// JPEG has no alpha: a shape with it is written as colour alone.
TEST(JpegWrite, AlphaIsNotWritten) {
    const kzhost::PictureFile withAlpha = fixtures::Asymmetric(40, 30, true, false);
    kzhost::PictureFile without = withAlpha;
    without.alpha.clear();
    const Bytes jpeg = Jpeg(withAlpha);
    EXPECT_EQ(jpeg, Jpeg(without));
    EXPECT_TRUE(fixtures::Decode(jpeg).alpha.empty());
}

// Refused before a byte is written: a side above JPEG's 65500, a quality
// outside 1 to 100.
TEST(JpegWrite, WhatAJpegFileCannotHoldIsRefusedBeforeAnythingIsWritten) {
    Bytes file;
    kzhost::ResultShape shape;
    shape.format = kzhost::OutputFormat::Jpeg;
    shape.width = 65501;
    shape.height = 2;
    try {
        kzhost::ResultStream stream(shape, kzhost::MemorySink(file), nullptr, {});
        ADD_FAILURE() << "a stream for 65501 pixels a side";
    } catch (const kzhost::PictureError& error) {
        EXPECT_EQ(fixtures::FaultOf(error),
                  fixtures::Fault({kzhost::PictureFault::JpegSideTooLarge,
                                   {{"most", "65500"}, {"size", "65501 \u00D7 2 pixels (0.1 megapixels)"}}}));
    }
    for (const int quality : {0, 101, -1}) {
        kzhost::JpegWriterOptions options;
        options.quality = quality;
        try {
            kzhost::JpegWriter writer(8, 8, options, [&](const std::uint8_t* data, std::size_t size) {
                file.insert(file.end(), data, data + size);
            });
            ADD_FAILURE() << "quality " << quality;
        } catch (const kzhost::PictureError& error) {
            EXPECT_EQ(fixtures::FaultOf(error),
                      fixtures::Fault({kzhost::PictureFault::JpegQualityOutOfRange,
                                       {{"least", "1"}, {"most", "100"}, {"quality", std::to_string(quality)}}}));
        }
    }
    EXPECT_TRUE(file.empty());
}

// The sink fails part way (a full disk): libjpeg is left through its own
// frames and the sink's own error comes out, not a picture error; a libjpeg
// error (a marker after the rows have begun) comes out as a picture error.
TEST(JpegWrite, FailuresComeOutAsExceptionsThroughLibjpegsFrames) {
    const kzhost::PictureFile picture = fixtures::Asymmetric(512, 512, false, false);
    std::size_t written = 0;
    const kzhost::ByteSink failing = [&](const std::uint8_t*, std::size_t size) {
        written += size;
        if (written > 100000) throw std::runtime_error("the disk is full");
    };
    kzhost::JpegWriterOptions options;
    options.quality = 100;
    try {
        kzhost::JpegWriter writer(512, 512, options, failing);
        writer.Rows(picture.colour.pixels.data(), 512);
        writer.End();
        ADD_FAILURE() << "written in full";
    } catch (const kzhost::PictureError& error) {
        ADD_FAILURE() << "a picture error: " << error.what();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "the disk is full");
    }

    Bytes file;
    kzhost::JpegWriter writer(16, 16, options, [&](const std::uint8_t* data, std::size_t size) {
        file.insert(file.end(), data, data + size);
    });
    writer.Rows(picture.colour.pixels.data(), 1);
    const std::uint8_t note[] = {'k', 'z'};
    EXPECT_THROW(writer.Marker(0xFE, note, sizeof note), kzhost::PictureError);
}

// A marker segment (where EXIF and ICC profiles go) lands after the file's
// start and before the frame, and the file still reads.
TEST(JpegWrite, AMarkerSegmentGoesBeforeTheFrame) {
    const kzhost::PictureFile picture = fixtures::Asymmetric(16, 16, false, false);
    Bytes file;
    kzhost::JpegWriter writer(16, 16, {}, [&](const std::uint8_t* data, std::size_t size) {
        file.insert(file.end(), data, data + size);
    });
    const std::uint8_t note[] = {'k', 'z', 'h', 'o', 's', 't'};
    writer.Marker(0xFE, note, sizeof note);
    writer.Rows(picture.colour.pixels.data(), 16);
    writer.End();
    const Bytes segment = {0xFF, 0xFE, 0x00, 0x08, 'k', 'z', 'h', 'o', 's', 't'};
    const auto at = std::search(file.begin(), file.end(), segment.begin(), segment.end());
    const Bytes frame = {0xFF, 0xC0};
    ASSERT_NE(at, file.end());
    EXPECT_LT(at, std::search(file.begin(), file.end(), frame.begin(), frame.end()));
    EXPECT_EQ(fixtures::Decode(file).colour.width, 16);
}

}  // namespace
