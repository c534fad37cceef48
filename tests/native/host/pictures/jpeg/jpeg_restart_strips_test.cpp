// A JPEG result coded in strips between restart markers: the file joined
// from the strips is, byte for byte, libjpeg's one-pass encode with the
// same restart interval (and the metadata's segments), whatever the
// threads and the strips; it decodes to the pixels of a one-pass encode
// without restart markers; narrow pictures get few markers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/pictures/jpeg/jfif_density.h"
#include "host/pictures/jpeg/jpeg_metadata_segments.h"
#include "host/pictures/jpeg/jpeg_restart_runs.h"
#include "host/pictures/jpeg/jpeg_writer.h"
#include "host/pictures/result_stream.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

Bytes Streamed(const kzhost::PictureFile& picture, const kzhost::PictureMetadata* metadata, int threads,
               std::uint64_t stripBytes) {
    Bytes file;
    kzhost::ResultShape shape;
    shape.format = kzhost::OutputFormat::Jpeg;
    shape.width = picture.colour.width;
    shape.height = picture.colour.height;
    shape.jpegQuality = 92;
    shape.metadata = metadata;
    kzhost::ResultStreamOptions options;
    options.threads = threads;
    options.stripBytes = stripBytes;
    kzhost::ResultStream stream(shape, kzhost::MemorySink(file), const_cast<std::uint8_t*>(picture.colour.pixels.data()),
                                options);
    for (std::int32_t y = 0; y < shape.height; ++y) stream.RowComplete(y);
    stream.Finish();
    return file;
}

// libjpeg in one pass over the whole picture, as the result's first strip
// is set up: grey as one component.
Bytes OnePass(const kzhost::PictureFile& picture, const kzhost::PictureMetadata* metadata, unsigned restartInterval) {
    Bytes file;
    kzhost::JpegWriterOptions options;
    options.quality = 92;
    options.grey = picture.grey;
    options.restartInterval = restartInterval;
    if (metadata != nullptr && metadata->density) options.density = kzhost::JfifDensityFor(*metadata->density);
    kzhost::JpegWriter writer(picture.colour.width, picture.colour.height, options,
                              [&](const std::uint8_t* data, std::size_t size) { file.insert(file.end(), data, data + size); });
    if (metadata != nullptr) {
        kzhost::WriteJpegMetadataSegments(*metadata, picture.grey, [&](int code, const std::uint8_t* data, std::size_t size) {
            writer.Marker(code, data, size);
        });
    }
    Bytes rows;
    for (std::size_t i = 0; i < picture.colour.pixels.size(); i += picture.grey ? 3 : 1) rows.push_back(picture.colour.pixels[i]);
    writer.Rows(rows.data(), static_cast<std::size_t>(picture.colour.height));
    writer.End();
    return file;
}

std::size_t RestartMarkers(const Bytes& jpeg) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] >= 0xD0 && jpeg[i + 1] <= 0xD7) ++count;
    }
    return count;
}

TEST(JpegRestartStrips, TheJoinedFileIsLibjpegsOnePassWithTheSameIntervalOnAnyThreadsAndStrips) {
    kzhost::PictureMetadata metadata;
    metadata.exif = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0};
    metadata.density = kzhost::PictureDensity{11811, 5906};
    struct Case {
        int width, height;
        bool grey;
        const kzhost::PictureMetadata* metadata;
    };
    // Sides not multiples of 8; a width of one MCU row a run; 1 across,
    // many restart runs down; more than 8 runs (the markers' count wraps);
    // the widest a JPEG holds (8188 MCUs a run).
    const Case cases[] = {{1, 1, false, nullptr},  {7, 9, false, nullptr},   {7, 9, true, nullptr},
                          {300, 257, false, &metadata}, {2049, 83, false, nullptr}, {2049, 83, true, &metadata},
                          {1, 5000, false, nullptr}, {kzhost::kMaxJpegSide, 9, false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + (c.grey ? " grey" : ""));
        const kzhost::PictureFile picture = fixtures::Asymmetric(c.width, c.height, false, c.grey);
        const unsigned interval = kzhost::JpegRestartInterval(c.width);
        ASSERT_LE(interval, 65535u);
        const Bytes reference = OnePass(picture, c.metadata, interval);
        for (const int threads : {1, 2, 7}) {
            // One strip a restart run, a few, the default.
            for (const std::uint64_t stripBytes : {std::uint64_t{1}, std::uint64_t{100000}, kzhost::kDefaultStripBytes}) {
                SCOPED_TRACE(std::to_string(threads) + " threads, strips of " + std::to_string(stripBytes));
                ASSERT_EQ(Streamed(picture, c.metadata, threads, stripBytes), reference);
            }
        }
        // The pixels of a file without restart markers.
        const kzhost::PictureFile plain = fixtures::Decode(OnePass(picture, c.metadata, 0));
        const kzhost::PictureFile back = fixtures::Decode(reference);
        EXPECT_EQ(back.colour.pixels, plain.colour.pixels);
        EXPECT_EQ(back.grey, c.grey);
        const std::size_t runs = static_cast<std::size_t>((c.height + kzhost::JpegRestartRows(c.width) - 1) /
                                                          kzhost::JpegRestartRows(c.width));
        EXPECT_EQ(RestartMarkers(reference), runs - 1);
    }
}

// A run is one MCU row from 2048 pixels across, and never fewer than 256
// MCUs: a narrow, tall result has a marker every 2048 rows, not every 8.
TEST(JpegRestartStrips, ARunIsAtLeast256McusAndWholeMcuRows) {
    struct Case {
        int width, rows;
        unsigned interval;
    };
    const Case cases[] = {{1, 2048, 256}, {8, 2048, 256}, {9, 1024, 256}, {300, 56, 266},
                          {2040, 16, 510}, {2041, 8, 256}, {2048, 8, 256}, {4000, 8, 500}, {kzhost::kMaxJpegSide, 8, 8188}};
    for (const Case& c : cases) {
        EXPECT_EQ(kzhost::JpegRestartRows(c.width), c.rows) << c.width;
        EXPECT_EQ(kzhost::JpegRestartInterval(c.width), c.interval) << c.width;
    }
}

}  // namespace
