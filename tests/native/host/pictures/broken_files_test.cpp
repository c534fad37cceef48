// Broken, truncated and lying picture files: each one refused with a
// message in plain words, never decoded into made-up pixels.
#include <gtest/gtest.h>

#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

Bytes ValidPng() {
    return fixtures::Encode(fixtures::Asymmetric(40, 30, false, false), kzhost::OutputFormat::Png);
}

// Meant for sizes below the file's own: a larger one would pad the file with zeros instead of
// cutting it.
Bytes Cut(Bytes file, std::size_t size) {
    file.resize(size);
    return file;
}

// The PNG with its IDAT replaced by the zlib stream of `raw`.
Bytes WithIdat(const Bytes& raw) {
    const Bytes png = ValidPng();
    // Keeps the signature and the chunks ahead of IDAT, so IHDR still says 40 x 30 and `raw` has
    // to hold 30 rows of 121 bytes to match it.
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

// Claims another size for the data of a 40 x 30 picture. The new IHDR has the old one's length and
// goes over it right after the 8-byte signature, so no later chunk moves; 8 and 2 are the bit
// depth and the colour type, RGB.
Bytes WithHeader(std::uint32_t width, std::uint32_t height) {
    Bytes png = ValidPng();
    const Bytes header = fixtures::PngHeader(width, height, 8, 2);
    std::copy(header.begin(), header.end(), png.begin() + 8);
    return png;
}

// A 24-bit BMP without a palette, its pixels from byte 54 on. `pixelBytes` is free of the claimed
// size, which lets a case promise more rows than the file holds.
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
    // The search starts after the two bytes of SOI and looks for FF C0, the baseline frame header.
    // After the marker come two length bytes and the precision, then the height ahead of the
    // width, both high byte first: 20000 is stored as 4E 20. The bound on i + 8 keeps the last
    // write inside the file.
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

// Changes the frame's marker byte and nothing else: the segments and the Huffman-coded scan stay
// as the baseline encoder wrote them, so the marker alone decides which fault is met.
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
    // Steps from segment to segment, starting after SOI, until SOS (FF DA). A segment's length
    // counts its own two bytes but not the marker, so a length of 16 moves `at` on by 18.
    std::size_t at = 2;
    while (jpeg[at + 1] != 0xDA) at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3]);
    // The high half of this byte picks the DC table and the low half the AC table, so 0x22 takes
    // slot 2 for both.
    jpeg[at + 6] = 0x22;  // after the length, the count and the first component's id
    return jpeg;
}

using F = kzhost::PictureFault;
using fixtures::Fault;

struct Case {
    const char* name;
    Bytes file;
    Fault fault;
};

// Each file is refused by its kind of fault, with the fields its message
// fills in (the words of each kind: picture_fault_test.cpp).
TEST(BrokenFiles, EachIsRefusedByItsKindOfFault) {
    // The offsets are taken from the intact file, so they hold for a copy up to the place where it
    // is changed.
    const Bytes png = ValidPng();
    const std::size_t idat = fixtures::FindChunk(png, "IDAT");
    const std::size_t iend = fixtures::FindChunk(png, "IEND");

    Bytes badCrc = png;
    // Byte 16 is the width's highest byte: 8 of signature, 4 of length and 4 of type come before
    // it. The width turns from 40 into 16777256, yet the fault expected is the CRC's, so the CRC
    // must be checked before the size is judged.
    badCrc[16] ^= 1;  // IHDR's width, CRC left as it was
    Bytes flipped = png;
    // Skips the chunk's length and type, then 40 bytes of data. Without the CRC made right, the
    // file would be refused for its checksum and the inflating never tested.
    flipped[idat + 8 + 40] ^= 0x10;  // inside the compressed rows, CRC made right
    fixtures::FixCrc(flipped, idat);
    Bytes unknownCritical = png;
    // The capital first letter marks a chunk as critical, so a reader that doesn't know it may not
    // skip it.
    const Bytes chunk = fixtures::PngChunk("QUUX", {1, 2});
    unknownCritical.insert(unknownCritical.begin() + static_cast<std::ptrdiff_t>(idat), chunk.begin(), chunk.end());
    // A row is one filter byte and 40 pixels of 3 bytes, 121 in all. PNG defines the filter types
    // 0 to 4, so 7 is unknown.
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

    const Fault noEnd = {F::JpegEndsEarly, {}};
    const Bytes jpeg = Jpeg();
    // Some numbers follow from the fixtures. A BMP row of 7 pixels is 21 bytes padded to 24, so 46
    // * 24 bytes hold 46 rows. Cutting 2 bytes off the PNG ends it inside IEND's CRC. The 2356
    // stray bytes depend on the scan that Jpeg() produces: a change to its picture or settings
    // changes that count.
    const std::vector<Case> cases = {
        {"empty", {}, {F::FileEmpty, {}}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, {F::FileNotAPicture, {}}},
        {"PNG cut in the signature", Cut(png, 4), {F::FileEndsInPngSignature, {}}},
        {"PNG cut in IHDR", Cut(png, 20), {F::PngEndsInChunk, {{"chunk", "IHDR"}}}},
        {"PNG cut in IDAT", Cut(png, idat + 60), {F::PngEndsInChunk, {{"chunk", "IDAT"}}}},
        {"PNG cut before IEND", Cut(png, iend), {F::PngEndsBeforeIend, {}}},
        {"PNG cut in IEND", Cut(png, png.size() - 2), {F::PngEndsInChunk, {{"chunk", "IEND"}}}},
        {"PNG bad CRC", badCrc, {F::PngChunkBadCrc, {{"chunk", "IHDR"}}}},
        {"PNG unknown critical chunk", unknownCritical, {F::PngUnknownCriticalChunk, {{"chunk", "QUUX"}}}},
        {"PNG unknown row filter", badFilter, {F::PngUnknownRowFilter, {{"filter", "7"}}}},
        {"PNG header lies", WithHeader(20000, 20000),
         {F::PngDataFarTooShort, {{"size", "20000 \u00D7 20000 pixels (400 megapixels)"}}}},
        {"PNG zero width", WithHeader(0, 30), {F::PngHeaderImpossibleSize, {{"width", "0"}, {"height", "30"}}}},
        {"BMP header claims 20000 x 20000 in 54 bytes", Bmp(20000, 20000, 0, 0),
         {F::BmpEndsAfterRows, {{"rows", "0"}, {"height", "20000"}}}},
        {"BMP claims 30000 rows, holds 46", Bmp(7, 30000, 0, 46 * 24),
         {F::BmpEndsAfterRows, {{"rows", "46"}, {"height", "30000"}}}},
        {"PNG tRNS before PLTE", trnsFirst, {F::PngTransparencyBeforePalette, {}}},
        {"PNG IEND with data", iendData, {F::PngEndHoldsData, {}}},
        {"BMP RLE8 at 24 bits", Bmp(8, 8, 1, 64), {F::BmpRunLengthBits, {{"compression", "RLE8"}, {"bits", "24"}}}},
        {"BMP cut in the header", Cut(Bmp(8, 8, 0, 0), 30), {F::BmpEndsInHeader, {}}},
        {"JPEG cut before EOI", Cut(jpeg, jpeg.size() - 2), noEnd},
        {"JPEG cut inside the scan", Cut(jpeg, jpeg.size() / 2), noEnd},
        {"JPEG frame claims 20000 x 20000", JpegClaiming(20000, 20000),
         {F::JpegDataFarTooShort, {{"size", "20000 \u00D7 20000 pixels (400 megapixels)"}}}},
        {"JPEG Huffman-coded data in an arithmetic-coded frame", JpegWithMarker(0xC9),
         {F::JpegStrayBytes, {{"bytes", "2356"}, {"marker", "FFD9"}}}},
        {"JPEG lossless", JpegWithMarker(0xC3), {F::JpegLossless, {}}},
        {"JPEG lossless, arithmetic-coded", JpegWithMarker(0xCB), {F::JpegLossless, {}}},
        {"JPEG hierarchical", JpegWithMarker(0xC5), {F::JpegHierarchical, {}}},
        {"JPEG hierarchical, arithmetic-coded", JpegWithMarker(0xCE), {F::JpegHierarchical, {}}},
        {"JPEG reserved frame", JpegWithMarker(0xC8), {F::JpegReservedFrame, {}}},
        {"JPEG cut in the header", Cut(jpeg, 10), {F::JpegEndsInSegment, {{"marker", "FFE0"}}}},
        {"JPEG scan with an undefined Huffman table", JpegWithUndefinedHuffmanTable(), {F::JpegUndefinedHuffmanTable, {}}},
    };
    for (const Case& c : cases) EXPECT_EQ(fixtures::DecodeFault(c.file), c.fault) << c.name;

    // Damaged picture data is told by its fault (png_inflate_test holds
    // each kind); a bit flipped inside the compressed rows is one of them.
    EXPECT_TRUE(fixtures::InflateFaultOf(flipped).has_value()) << fixtures::DecodeError(flipped);
}

TEST(BrokenFiles, SizesAboveTheLimitsAreRefusedFromTheHeader) {
    // A valid all-black 1-bit 26754 x 26754 PNG: refused before any pixel memory.
    const std::uint32_t side = 26754;
    // One filter byte and 26754 bits rounded up to 3345 bytes: 3346 a row, about 89.5 million
    // bytes of zeros in all, which deflate packs into less than 100,000.
    const std::size_t rowBytes = 1 + (side + 7) / 8;
    Bytes raw(rowBytes * side, 0);
    Bytes bomb = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Bytes& chunk : {fixtures::PngHeader(side, side, 1, 0), fixtures::PngChunk("IDAT", fixtures::Zlib(raw)),
                               fixtures::PngChunk("IEND", {})}) {
        bomb.insert(bomb.end(), chunk.begin(), chunk.end());
    }
    EXPECT_LT(bomb.size(), 100'000u);
    EXPECT_EQ(fixtures::DecodeFault(bomb, 100'000'000),
              Fault({F::AboveMaxPixels,
                     {{"size", "26754 \u00D7 26754 pixels (715.8 megapixels)"}, {"most", "100 megapixels"}}}));
    // The same file opens under the default limits, whose 1000 megapixels lie above its 715.8, and
    // its size is read without decoding any pixels.
    const kzhost::PictureInfo info =
        kzhost::OpenPicture(kzhost::MemorySource(bomb.data(), bomb.size()), bomb.size(), kzhost::DecodeLimits{})->Info();
    EXPECT_EQ(info.width, 26754);
    EXPECT_EQ(info.format, kzhost::InputFormat::Png);

    // Claims that no memory could hold: refused at once whatever follows.
    EXPECT_EQ(fixtures::DecodeFault(WithHeader(2'000'000'000, 2'000'000'000)),
              Fault({F::WiderThanInterface, {{"width", "2000000000"}, {"most", "76695819"}}}));
    // The width is exactly the widest allowed and the height one above the highest. A pixel limit
    // of 2^62 is far above their product, so it can't be the one to refuse the file.
    EXPECT_EQ(fixtures::DecodeFault(WithHeader(76'695'819, 21'474'837), 1LL << 62),
              Fault({F::HigherThanInterface, {{"height", "21474837"}, {"most", "21474836"}}}));
    EXPECT_EQ(fixtures::DecodeFault(Bmp(76'695'820, 1, 0, 0)),
              Fault({F::WiderThanInterface, {{"width", "76695820"}, {"most", "76695819"}}}));
    EXPECT_EQ(fixtures::DecodeFault(JpegClaiming(60000, 60000)),
              Fault({F::AboveMaxPixels,
                     {{"size", "60000 \u00D7 60000 pixels (3600 megapixels)"}, {"most", "1000 megapixels"}}}));
    // 2500 megapixels pass the raised limit of 2^40 pixels, which leaves the JPEG decoder's own
    // bound to refuse them.
    EXPECT_EQ(fixtures::DecodeFault(JpegClaiming(50000, 50000), 1LL << 40),
              Fault({F::JpegAboveDecoderPixels, {{"size", "50000 \u00D7 50000 pixels (2500 megapixels)"}}}));
}

}  // namespace
