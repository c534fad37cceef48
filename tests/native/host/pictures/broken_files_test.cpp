// Broken, truncated and lying picture files: each one refused with a
// message in plain words, never decoded into made-up pixels.
#include <gtest/gtest.h>

#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

Bytes ValidPng() {
    return fixtures::Encode(fixtures::Asymmetric(40, 30, false, false), kzhost::OutputFormat::Png);
}

Bytes Cut(Bytes file, std::size_t size) {
    file.resize(size);
    return file;
}

// The PNG with its IDAT replaced by the zlib stream of `raw`.
Bytes WithIdat(const Bytes& raw) {
    const Bytes png = ValidPng();
    Bytes out(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(fixtures::FindChunk(png, "IDAT")));
    const Bytes idat = fixtures::PngChunk("IDAT", fixtures::Zlib(raw));
    const Bytes end = fixtures::PngChunk("IEND", {});
    out.insert(out.end(), idat.begin(), idat.end());
    out.insert(out.end(), end.begin(), end.end());
    return out;
}

Bytes Chunks(std::initializer_list<Bytes> chunks) {
    Bytes out;
    for (const Bytes& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
    return out;
}

Bytes WithHeader(std::uint32_t width, std::uint32_t height) {
    Bytes png = ValidPng();
    const Bytes header = fixtures::PngHeader(width, height, 8, 2);
    std::copy(header.begin(), header.end(), png.begin() + 8);
    return png;
}

Bytes Bmp(std::int32_t width, std::int32_t height, std::uint32_t compression, std::size_t pixelBytes) {
    Bytes bmp(54 + pixelBytes, 0);
    auto le32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bmp[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    le32(2, static_cast<std::uint32_t>(bmp.size()));
    le32(10, 54);
    le32(14, 40);
    le32(18, static_cast<std::uint32_t>(width));
    le32(22, static_cast<std::uint32_t>(height));
    bmp[26] = 1;
    bmp[28] = 24;
    le32(30, compression);
    return bmp;
}

Bytes Jpeg() { return fixtures::LibjpegJpeg(fixtures::Asymmetric(64, 48, false, false), 90, 2, 2); }

// The JPEG with its frame header's size replaced.
Bytes JpegClaiming(std::uint16_t width, std::uint16_t height) {
    Bytes jpeg = Jpeg();
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    }
    return jpeg;
}

Bytes JpegWithMarker(std::uint8_t frameMarker) {
    Bytes jpeg = Jpeg();
    for (std::size_t i = 2; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 1] = frameMarker;
            break;
        }
    }
    return jpeg;
}

// The JPEG with its scan's first component taking Huffman table slot 2,
// which the file leaves empty.
Bytes JpegWithUndefinedHuffmanTable() {
    Bytes jpeg = Jpeg();
    std::size_t at = 2;
    while (jpeg[at + 1] != 0xDA) at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    jpeg[at + 6] = 0x22;  // after the length, the count and the first component's id
    return jpeg;
}

struct Case {
    const char* name;
    Bytes file;
    std::string message;
};

TEST(BrokenFiles, EachIsRefusedInPlainWords) {
    const Bytes png = ValidPng();
    const std::size_t idat = fixtures::FindChunk(png, "IDAT");
    const std::size_t iend = fixtures::FindChunk(png, "IEND");

    Bytes badCrc = png;
    badCrc[16] ^= 1;  // IHDR's width, CRC left as it was
    Bytes flipped = png;
    flipped[idat + 8 + 40] ^= 0x10;  // inside the compressed rows, CRC made right
    fixtures::FixCrc(flipped, idat);
    Bytes unknownCritical = png;
    const Bytes chunk = fixtures::PngChunk("QUUX", {1, 2});
    unknownCritical.insert(unknownCritical.begin() + static_cast<std::ptrdiff_t>(idat), chunk.begin(), chunk.end());
    Bytes raw(30 * 121, 0);
    raw[121] = 7;  // row 1's filter type
    const Bytes badFilter = WithIdat(raw);

    // tRNS before PLTE in a palette picture.
    const Bytes trnsFirst = fixtures::MakePng(
        4, 1, 8, 3, 0, [](std::uint32_t x, std::uint32_t, int) { return x % 2; },
        Chunks({fixtures::PngChunk("tRNS", {0}), fixtures::PngChunk("PLTE", {1, 2, 3, 4, 5, 6})}));
    Bytes iendData = png;
    iendData.resize(iend);
    const Bytes iendChunk = fixtures::PngChunk("IEND", {0});
    iendData.insert(iendData.end(), iendChunk.begin(), iendChunk.end());

    const std::string noEnd = "the JPEG data ends before the picture is complete";
    const Bytes jpeg = Jpeg();
    const std::vector<Case> cases = {
        {"empty", {}, "the file is empty"},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "the file is not a PNG, BMP or JPEG picture"},
        {"PNG cut in the signature", Cut(png, 4), "the file ends inside the PNG signature"},
        {"PNG cut in IHDR", Cut(png, 20), "the PNG file ends inside the chunk IHDR"},
        {"PNG cut in IDAT", Cut(png, idat + 60), "the PNG file ends inside the chunk IDAT"},
        {"PNG cut before IEND", Cut(png, iend), "the PNG file ends before its last chunk (IEND)"},
        {"PNG cut in IEND", Cut(png, png.size() - 2), "the PNG file ends inside the chunk IEND"},
        {"PNG bad CRC", badCrc, "the PNG chunk IHDR has a bad checksum (CRC)"},
        {"PNG unknown critical chunk", unknownCritical,
         "the PNG file has a chunk QUUX that is needed to read the picture and that kzhost does not know"},
        {"PNG unknown row filter", badFilter, "the PNG picture data is damaged (unknown row filter 7)"},
        {"PNG header lies", WithHeader(20000, 20000),
         "the PNG picture data is far too short for its size (20000 \u00D7 20000 pixels (400 megapixels))"},
        {"PNG zero width", WithHeader(0, 30), "the PNG header gives an impossible size (0 \u00D7 30)"},
        {"BMP header claims 20000 x 20000 in 54 bytes", Bmp(20000, 20000, 0, 0), "the BMP file ends after 0 of its 20000 rows"},
        {"BMP claims 30000 rows, holds 46", Bmp(7, 30000, 0, 46 * 24), "the BMP file ends after 46 of its 30000 rows"},
        {"PNG tRNS before PLTE", trnsFirst, "the PNG transparency chunk (tRNS) is out of place (before the palette, PLTE)"},
        {"PNG IEND with data", iendData, "the PNG end chunk (IEND) is damaged (it holds data)"},
        {"BMP RLE8 at 24 bits", Bmp(8, 8, 1, 64), "the BMP header is damaged (RLE8 compression with 24 bits per pixel)"},
        {"BMP cut in the header", Cut(Bmp(8, 8, 0, 0), 30), "the file ends inside the BMP header"},
        {"JPEG cut before EOI", Cut(jpeg, jpeg.size() - 2), noEnd},
        {"JPEG cut inside the scan", Cut(jpeg, jpeg.size() / 2), noEnd},
        {"JPEG frame claims 20000 x 20000", JpegClaiming(20000, 20000),
         "the JPEG picture data is far too short for its size (20000 \u00D7 20000 pixels (400 megapixels))"},
        {"JPEG Huffman-coded data in an arithmetic-coded frame", JpegWithMarker(0xC9),
         "the JPEG data is damaged (2356 stray bytes before the marker FFD9)"},
        {"JPEG lossless", JpegWithMarker(0xC3), "the JPEG file is lossless-coded, which kzhost does not read"},
        {"JPEG lossless, arithmetic-coded", JpegWithMarker(0xCB), "the JPEG file is lossless-coded, which kzhost does not read"},
        {"JPEG hierarchical", JpegWithMarker(0xC5), "the JPEG file is hierarchical (differential), which kzhost does not read"},
        {"JPEG hierarchical, arithmetic-coded", JpegWithMarker(0xCE),
         "the JPEG file is hierarchical (differential), which kzhost does not read"},
        {"JPEG reserved frame", JpegWithMarker(0xC8),
         "the JPEG file has a frame of the reserved kind FFC8, which kzhost does not read"},
        {"JPEG cut in the header", Cut(jpeg, 10), "the JPEG data ends inside the segment FFE0"},
        {"JPEG scan with an undefined Huffman table", JpegWithUndefinedHuffmanTable(),
         "the JPEG scan uses a Huffman table that the file does not define"},
    };
    for (const Case& c : cases) EXPECT_EQ(fixtures::DecodeError(c.file), c.message) << c.name;

    // Damaged picture data is told by its fault (png_inflate_test holds
    // each kind); a bit flipped inside the compressed rows is one of them.
    EXPECT_TRUE(fixtures::InflateFaultOf(flipped).has_value()) << fixtures::DecodeError(flipped);
}

TEST(BrokenFiles, SizesAboveTheLimitsAreRefusedFromTheHeader) {
    // A valid all-black 1-bit 26754 x 26754 PNG: refused before any pixel memory.
    const std::uint32_t side = 26754;
    const std::size_t rowBytes = 1 + (side + 7) / 8;
    Bytes raw(rowBytes * side, 0);
    Bytes bomb = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Bytes& chunk : {fixtures::PngHeader(side, side, 1, 0), fixtures::PngChunk("IDAT", fixtures::Zlib(raw)),
                               fixtures::PngChunk("IEND", {})}) {
        bomb.insert(bomb.end(), chunk.begin(), chunk.end());
    }
    EXPECT_LT(bomb.size(), 100'000u);
    EXPECT_EQ(fixtures::DecodeError(bomb, 100'000'000),
              "the picture is 26754 \u00D7 26754 pixels (715.8 megapixels), above the limit of 100 megapixels (--max-pixels)");
    const kzhost::PictureInfo info =
        kzhost::OpenPicture(kzhost::MemorySource(bomb.data(), bomb.size()), bomb.size(), kzhost::DecodeLimits{})->Info();
    EXPECT_EQ(info.width, 26754);
    EXPECT_EQ(info.format, kzhost::InputFormat::Png);

    // Claims that no memory could hold: refused at once whatever follows.
    EXPECT_EQ(fixtures::DecodeError(WithHeader(2'000'000'000, 2'000'000'000)),
              "the picture is 2000000000 pixels wide, above the 76695819 that the plug-in interface takes");
    EXPECT_EQ(fixtures::DecodeError(WithHeader(76'695'819, 21'474'837), 1LL << 62),
              "the picture is 21474837 pixels high, above the 21474836 that the plug-in interface takes");
    EXPECT_EQ(fixtures::DecodeError(Bmp(76'695'820, 1, 0, 0)),
              "the picture is 76695820 pixels wide, above the 76695819 that the plug-in interface takes");
    EXPECT_EQ(fixtures::DecodeError(JpegClaiming(60000, 60000)),
              "the picture is 60000 \u00D7 60000 pixels (3600 megapixels), above the limit of 1000 megapixels (--max-pixels)");
    EXPECT_EQ(fixtures::DecodeError(JpegClaiming(50000, 50000), 1LL << 40),
              "the picture is 50000 \u00D7 50000 pixels (2500 megapixels), above the 715.8 megapixels that kzhost's JPEG decoder takes");
}

}  // namespace
