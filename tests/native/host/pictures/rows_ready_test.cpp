// What each reader tells of its rows as it decodes, which the plug-in is
// served from before the decode ends: the rows told are final when told,
// they only grow, the memory given by the first call is the picture's to
// the end, and all of them are told. Files whose rows come from the top
// tell them as they go; bottom-up and interlaced ones at the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/pictures/picture_codec.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

// A bottom-up BMP of kzhost's encoder made top-down: the height negated and
// the rows in the other order.
Bytes TopDown(Bytes bmp, int height) {
    const std::uint32_t offset = bmp[10] | (bmp[11] << 8) | (bmp[12] << 16) | (static_cast<std::uint32_t>(bmp[13]) << 24);
    const std::size_t stride = (bmp.size() - offset) / static_cast<std::size_t>(height);
    std::vector<std::uint8_t> rows(bmp.begin() + offset, bmp.end());
    for (int y = 0; y < height; ++y) {
        std::memcpy(&bmp[offset + static_cast<std::size_t>(y) * stride],
                    &rows[static_cast<std::size_t>(height - 1 - y) * stride], stride);
    }
    const std::uint32_t negative = static_cast<std::uint32_t>(-height);
    for (int i = 0; i < 4; ++i) bmp[22 + i] = static_cast<std::uint8_t>(negative >> (8 * i));
    return bmp;
}

TEST(KzhostRowsReady, RowsAreFinalWhenToldAndAllAreTold) {
    constexpr int kWidth = 37, kHeight = 150;
    const kzhost::PictureFile colour = fixtures::Asymmetric(kWidth, kHeight, false, false);
    const kzhost::PictureFile withAlpha = fixtures::Asymmetric(kWidth, kHeight, true, false);
    auto sixteen = [](std::uint32_t x, std::uint32_t y, int c) { return (x * 977 + y * 131 + static_cast<std::uint32_t>(c) * 7919) & 0xFFFF; };
    const struct {
        const char* name;
        Bytes file;
        bool fromTheTop;  // rows told as they come, not all at the end
    } cases[] = {
        {"PNG, 8-bit RGB", fixtures::Encode(colour, kzhost::OutputFormat::Png), true},
        {"PNG, RGBA", fixtures::Encode(withAlpha, kzhost::OutputFormat::Png), true},
        {"PNG, 16-bit RGB", fixtures::MakePng(kWidth, kHeight, 16, 2, 0, sixteen), true},
        {"PNG, interlaced", fixtures::MakePng(kWidth, kHeight, 8, 2, 1, sixteen), false},
        {"BMP, bottom-up", fixtures::Encode(colour, kzhost::OutputFormat::Bmp), false},
        {"BMP, top-down", TopDown(fixtures::Encode(colour, kzhost::OutputFormat::Bmp), kHeight), true},
        {"JPEG, baseline", fixtures::LibjpegJpeg(colour, 90), true},
        {"JPEG, progressive", fixtures::LibjpegJpeg(colour, 90, 1, 1, fixtures::OneBandScans(12)), true},
    };
    for (const auto& c : cases) {
        const kzhost::PictureReaderPtr reader =
            kzhost::OpenPicture(kzhost::MemorySource(c.file.data(), c.file.size()), c.file.size(), {});
        kzhost::PictureFile picture;
        std::vector<std::uint8_t> told;  // the colour rows as they were when told
        std::vector<std::uint8_t> toldAlpha;
        std::int32_t rowsTold = 0;
        int midwayCalls = 0;
        const std::uint8_t* memory = nullptr;
        reader->DecodeInto(picture, {}, [&](const kzhost::PictureFile& p, std::int32_t rows) {
            if (memory == nullptr) memory = p.colour.pixels.data();
            EXPECT_EQ(p.colour.pixels.data(), memory) << c.name << ": the memory moved";
            EXPECT_GE(rows, rowsTold) << c.name;
            EXPECT_LE(rows, p.colour.height) << c.name;
            midwayCalls += rows > 0 && rows < p.colour.height ? 1 : 0;
            const std::size_t width = static_cast<std::size_t>(p.colour.width);
            told.insert(told.end(), p.colour.row(rowsTold), p.colour.row(rowsTold) + (rows - rowsTold) * width * 3);
            if (!p.alpha.empty()) {
                toldAlpha.insert(toldAlpha.end(), p.alpha.begin() + static_cast<std::ptrdiff_t>(rowsTold * width),
                                 p.alpha.begin() + static_cast<std::ptrdiff_t>(rows * width));
            }
            rowsTold = rows;
        });
        EXPECT_EQ(rowsTold, kHeight) << c.name;
        EXPECT_EQ(picture.colour.pixels.data(), memory) << c.name;
        EXPECT_TRUE(told == picture.colour.pixels) << c.name << ": a row changed after it was told";
        EXPECT_TRUE(toldAlpha == picture.alpha) << c.name;
        EXPECT_EQ(midwayCalls > 0, c.fromTheTop) << c.name;
    }
}

// A PNG whose row `bad` has a filter type that does not exist: the rows from
// it on are never written, so none of them is told, and the decode ends
// with the fault.
TEST(KzhostRowsReady, NoRowIsToldFromADamagedRowOn) {
    constexpr std::uint32_t kWidth = 19, kHeight = 40, kBad = 23;
    auto sample = [](std::uint32_t x, std::uint32_t y, int c) { return (x * 37 + y * 11 + static_cast<std::uint32_t>(c)) & 0xFF; };
    const struct {
        const char* name;
        int colourType, channels;
    } cases[] = {{"RGB, rows straight into the picture", 2, 3}, {"RGBA, rows through the row buffers", 6, 4}};
    for (const auto& c : cases) {
        Bytes raw = fixtures::PngRaw(kWidth, kHeight, 8, c.channels, 0, sample);
        raw[kBad * (1 + kWidth * static_cast<std::uint32_t>(c.channels))] = 9;
        Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        for (const Bytes& part : {fixtures::PngHeader(kWidth, kHeight, 8, c.colourType), fixtures::PngChunk("IDAT", fixtures::Zlib(raw)),
                                  fixtures::PngChunk("IEND", {})}) {
            png.insert(png.end(), part.begin(), part.end());
        }
        const kzhost::PictureReaderPtr reader =
            kzhost::OpenPicture(kzhost::MemorySource(png.data(), png.size()), png.size(), {});
        kzhost::PictureFile picture;
        std::int32_t rowsTold = -1;
        EXPECT_THROW(reader->DecodeInto(picture, {}, [&](const kzhost::PictureFile&, std::int32_t rows) { rowsTold = rows; }),
                     kzhost::PictureError)
            << c.name;
        EXPECT_EQ(rowsTold, static_cast<std::int32_t>(kBad)) << c.name;
    }
}

}  // namespace
