// BMP and JPEG as kzhost reads them (JPEG as libjpeg decodes it), the EXIF orientation, and kzhost's
// PNG and BMP writers: what comes back is what went in.
#include <gtest/gtest.h>

#include "host/pictures/picture_encode.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

// Each picture goes out as BMP and comes back through two readers. A mistake made alike in
// kzhost's writer and reader would cancel out in the round trip, but not in stb's reading of the
// same bytes.
TEST(Formats, BmpRoundTripsWithAndWithoutAlphaAndStbReadsItBack) {
    // 23: rows need padding; 30001: a row is read in several pieces.
    for (const int width : {23, 30001}) {
        for (bool alpha : {false, true}) {
            // The wide picture gets few rows: width 23 gives 9 + 2 = 11, while 207 / 30001 is 0 in
            // integer division and leaves 2.
            const kzhost::PictureFile source = fixtures::Asymmetric(width, 9 * 23 / width + 2, alpha, false);
            const Bytes bmp = fixtures::Encode(source, kzhost::OutputFormat::Bmp);
            const kzhost::PictureFile back = fixtures::Decode(bmp);
            EXPECT_EQ(back.colour.pixels, source.colour.pixels) << width << " alpha " << alpha;
            EXPECT_EQ(back.alpha, source.alpha) << width << " alpha " << alpha;
            int w = 0, h = 0;
            EXPECT_EQ(fixtures::StbRgba(bmp, w, h), fixtures::Rgba(source)) << width << " alpha " << alpha;
        }
    }
}

// The pixels that ImageMagick (on libjpeg) makes of each kind of JPEG, kept
// in tests/data/jpeg beside the files (see its README).
TEST(Formats, JpegDecodesToImageMagicksPixelsAndGreyStaysGrey) {
    for (const std::string name : {"444", "422", "420", "grey", "progressive", "cmyk"}) {
        const Bytes jpeg = fixtures::ReadTestFile("jpeg/" + name + ".jpg");
        const Bytes reference = fixtures::ReadTestFile("jpeg/" + name + ".png");
        // ReadTestFile gives no bytes for a file it cannot open, so missing data stops the test
        // here, by name, before anything is decoded.
        ASSERT_FALSE(jpeg.empty() || reference.empty()) << name;
        const kzhost::PictureFile decoded = fixtures::Decode(jpeg);
        const kzhost::PictureFile expected = fixtures::Decode(reference);
        // 83 is 5 * 16 + 3, so the last blocks of a row are only partly picture and their surplus
        // columns must be dropped.
        EXPECT_EQ(decoded.colour.width, 83) << name;
        EXPECT_EQ(decoded.colour.pixels, expected.colour.pixels) << name;
        EXPECT_EQ(decoded.grey, name == "grey") << name;
        EXPECT_TRUE(decoded.alpha.empty());
    }
}

// The JPEG with an APP1 EXIF segment (big- or little-endian) after SOI and
// the segments `before`.
Bytes WithOrientation(const Bytes& jpeg, int orientation, bool little, const Bytes& before = {}) {
    // A whole TIFF block of 26 bytes: an 8-byte header pointing to offset 8, a count of one entry,
    // the entry for tag 0x0112 (one 16-bit value), and a zero link to a next IFD. The value sits
    // at the start of its 4-byte field, so the orientation is the first byte there in
    // little-endian order and the second in big-endian.
    Bytes tiff = little ? Bytes{'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
                                static_cast<std::uint8_t>(orientation), 0, 0, 0, 0, 0, 0, 0}
                        : Bytes{'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1,
                                0, static_cast<std::uint8_t>(orientation), 0, 0, 0, 0, 0, 0};
    Bytes payload = {'E', 'x', 'i', 'f', 0, 0};
    payload.insert(payload.end(), tiff.begin(), tiff.end());
    // The length counts its own two bytes but not the marker: 6 + 26 + 2 = 34. The high byte can
    // stay 0 only while the payload is this short.
    Bytes segment = {0xFF, 0xE1, 0, static_cast<std::uint8_t>(payload.size() + 2)};
    segment.insert(segment.end(), payload.begin(), payload.end());
    segment.insert(segment.begin(), before.begin(), before.end());
    Bytes out = jpeg;
    out.insert(out.begin() + 2, segment.begin(), segment.end());
    return out;
}

TEST(Formats, JpegOrientationIsApplied) {
    const kzhost::PictureFile source = fixtures::Asymmetric(24, 16, false, false);
    const Bytes jpeg = fixtures::LibjpegJpeg(source, 95);
    // The corners are compared with this decode of the unturned file, not with `source`, because
    // JPEG coding changes the pixel values a little.
    const kzhost::PictureFile stored = fixtures::Decode(jpeg);
    const int w = 24, h = 16;
    // Where each orientation's top-left, top-right and bottom-left come from.
    struct Corners { int orientation; int x0, y0, x1, y1, x2, y2; };
    // Orientation 6, for example, is a quarter turn clockwise: the shown top-left comes from the
    // stored (0, 15), the top-right from (0, 0) and the bottom-left from (23, 15). Three corners
    // are enough to tell the eight cases apart.
    const Corners cases[] = {
        {1, 0, 0, w - 1, 0, 0, h - 1},         {2, w - 1, 0, 0, 0, w - 1, h - 1},
        {3, w - 1, h - 1, 0, h - 1, w - 1, 0}, {4, 0, h - 1, w - 1, h - 1, 0, 0},
        {5, 0, 0, 0, h - 1, w - 1, 0},         {6, 0, h - 1, 0, 0, w - 1, h - 1},
        {7, w - 1, h - 1, w - 1, 0, 0, h - 1}, {8, w - 1, 0, w - 1, h - 1, 0, 0},
    };
    auto at = [](const kzhost::PictureFile& p, int x, int y) {
        const std::uint8_t* px = &p.colour.pixels[(static_cast<std::size_t>(y) * p.colour.width + x) * 3];
        return Bytes(px, px + 3);
    };
    for (const Corners& c : cases) {
        for (bool little : {false, true}) {
            const Bytes file = WithOrientation(jpeg, c.orientation, little);
            // Info is asked before any decode, so the size it reports must already be that of the
            // turned picture.
            const kzhost::PictureInfo info =
                kzhost::OpenPicture(kzhost::MemorySource(file.data(), file.size()), file.size(), {})->Info();
            const kzhost::PictureFile shown = fixtures::Decode(file);
            const bool swapped = c.orientation >= 5;
            EXPECT_EQ(info.width, swapped ? h : w) << c.orientation;
            // A wrong width ends the test here, since the corner lookups below index the pixels by
            // it.
            ASSERT_EQ(shown.colour.width, swapped ? h : w) << c.orientation;
            const int sw = shown.colour.width, sh = shown.colour.height;
            EXPECT_EQ(at(shown, 0, 0), at(stored, c.x0, c.y0)) << c.orientation;
            EXPECT_EQ(at(shown, sw - 1, 0), at(stored, c.x1, c.y1)) << c.orientation;
            EXPECT_EQ(at(shown, 0, sh - 1), at(stored, c.x2, c.y2)) << c.orientation;
        }
    }

    // The EXIF segment across the end of the file's first piece (1 MiB),
    // after segments of no meaning: gathered from both pieces.
    Bytes filler;
    // The filler and SOI end at byte 1048566, 10 bytes short of 1 MiB. The APP1 marker, its length
    // and the "Exif" identifier fill exactly those 10, so the TIFF block begins with the second
    // piece. 65537 is the largest segment: the 2-byte marker plus a length of 65535.
    for (std::size_t left = (std::size_t{1} << 20) - 12; left > 0;) {
        const std::size_t segment = std::min<std::size_t>(left, 65537);
        filler.insert(filler.end(), {0xFF, 0xE2, static_cast<std::uint8_t>((segment - 2) >> 8),
                                     static_cast<std::uint8_t>(segment - 2)});
        // The four bytes just added are marker and length, so only the remainder is filled. The
        // last segment is 65509 bytes, well above 4, and the subtraction cannot wrap.
        filler.resize(filler.size() + segment - 4, 0);
        left -= segment;
    }
    const kzhost::PictureFile turned = fixtures::Decode(WithOrientation(jpeg, 6, false, filler));
    EXPECT_EQ(turned.colour.width, h);
    EXPECT_EQ(turned.colour.pixels, fixtures::Decode(WithOrientation(jpeg, 6, false)).colour.pixels);
}

// The thread count may change the speed of the writer but not one byte of its file. The colour
// type must follow from the pixels, and both readers must return them unchanged.
TEST(Formats, PngWriterKeepsGreyAndAlphaAndIsTheSameOnAnyThreads) {
    struct Kind { bool alpha, grey, spoilGrey; int colourType; };
    const Kind kinds[] = {{false, false, false, 2}, {true, false, false, 6}, {false, true, false, 0},
                          {true, true, false, 4},   {false, true, true, 2}, {true, true, true, 6}};
    for (const Kind& k : kinds) {
        kzhost::PictureFile picture = fixtures::Asymmetric(301, 97, k.alpha, k.grey);
        // Byte 3001 is the green of pixel 1000, in row 3, column 97. The change touches the pixels
        // alone and leaves the picture's grey flag as it was.
        if (k.spoilGrey) picture.colour.pixels[1000 * 3 + 1] ^= 1;  // one pixel not grey: written as colour
        Bytes files[3];
        const int threads[3] = {1, 2, 5};
        for (int i = 0; i < 3; ++i) {
            kzhost::EncodeOptions options;
            options.stripBytes = 4096;  // many strips
            options.threads = threads[i];
            files[i] = kzhost::EncodePictureFile(picture, kzhost::OutputFormat::Png, {}, options);
        }
        EXPECT_EQ(files[0], files[1]);
        EXPECT_EQ(files[0], files[2]);
        // The colour type is at offset 25: 8 bytes of signature, 8 of chunk length and type, 4
        // each of width and height, and 1 of bit depth.
        EXPECT_EQ(files[0][25], k.colourType);
        const kzhost::PictureFile back = fixtures::Decode(files[0]);
        EXPECT_EQ(back.colour.pixels, picture.colour.pixels);
        EXPECT_EQ(back.alpha, picture.alpha);
        EXPECT_EQ(back.grey, k.colourType == 0 || k.colourType == 4);
        int w = 0, h = 0;
        EXPECT_EQ(fixtures::StbRgba(files[0], w, h), fixtures::Rgba(picture));
    }
}

TEST(Formats, LargePngSpansSeveralIdatChunks) {
    kzhost::PictureFile picture;
    // 700 * 700 * 3 is 1470000 bytes, more than the 1 MiB allowed to a chunk, so noise of this
    // size needs at least two.
    picture.colour = kzhost::Picture::Blank(700, 700);
    std::uint32_t state = 1;
    for (std::uint8_t& b : picture.colour.pixels) {
        // Unsigned arithmetic wraps at 32 bits, and the fixed start makes the same noise in each
        // run: the first state is 1015568748, whose top byte is 60.
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state >> 24);  // incompressible
    }
    const Bytes png = fixtures::Encode(picture, kzhost::OutputFormat::Png);
    std::size_t idats = 0;
    // The walk starts after the signature. Each step passes the data and 12 bytes around it:
    // length, type and CRC.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::size_t length = static_cast<std::size_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        // Two letters are enough to tell IDAT from IHDR and IEND.
        idats += png[at + 4] == 'I' && png[at + 5] == 'D';
        EXPECT_LE(length, 1u << 20);
        at += 12 + length;
    }
    EXPECT_GE(idats, 2u);
    EXPECT_EQ(fixtures::Decode(png).colour.pixels, picture.colour.pixels);
}

// A file's reads as the decode asks for them: every byte once, whatever
// the format (the header is not read again), but the scan data of a
// progressive JPEG, which is walked once more to count its scans before
// they are decoded; and a file larger than the ByteReader's piece (1 MiB)
// in several reads, never whole.
TEST(Formats, FilesAreReadInPiecesAndEachByteOnce) {
    // 640 * 600 * 3 is 1152000 bytes, so even uncompressed as BMP this picture is larger than one
    // piece.
    const kzhost::PictureFile large = fixtures::Asymmetric(640, 600, false, false);
    const kzhost::PictureFile small = fixtures::Asymmetric(61, 37, true, false);
    const std::vector<fixtures::JpegScan> progressive = {
        {{0, 1, 2}, 0, 0, 0, 0}, {{0}, 1, 63, 0, 0}, {{1}, 1, 63, 0, 0}, {{2}, 1, 63, 0, 0}};
    const struct {
        const char* name;
        Bytes file;
        std::int64_t width;
        bool scansWalked;
    } cases[] = {
        {"BMP", fixtures::Encode(large, kzhost::OutputFormat::Bmp), 640, false},
        {"JPEG", fixtures::LibjpegJpeg(large, 100), 640, false},
        {"progressive JPEG", fixtures::LibjpegJpeg(large, 100, 1, 1, progressive), 640, true},
        {"small BMP", fixtures::Encode(small, kzhost::OutputFormat::Bmp), 61, false},
        {"small PNG", fixtures::Encode(small, kzhost::OutputFormat::Png), 61, false},
    };
    for (const auto& c : cases) {
        std::uint64_t total = 0;
        std::size_t largest = 0;
        const kzhost::ByteSource memory = kzhost::MemorySource(c.file.data(), c.file.size());
        const kzhost::ByteSource recorded = [&](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
            memory(offset, out, count);
            total += count;
            largest = std::max(largest, count);
        };
        // The count runs from opening to the end of the decode, so a header read by OpenPicture
        // and again by Decode would push the total above the file's size.
        const kzhost::PictureReaderPtr reader = kzhost::OpenPicture(recorded, c.file.size(), {});
        EXPECT_EQ(reader->Info().width, c.width) << c.name;
        EXPECT_EQ(reader->Decode({}).colour.width, c.width) << c.name;
        if (c.scansWalked) {
            EXPECT_GT(total, c.file.size()) << c.name;
            // Twice the size is never reached, because the bytes outside the scans are still read
            // once.
            EXPECT_LT(total, 2 * c.file.size()) << c.name;
        } else {
            EXPECT_EQ(total, c.file.size()) << c.name;
        }
        if (c.width == 640) {
            // Checks the premise: a file of under 1 MiB would meet the limit on the largest read
            // without being split.
            EXPECT_GT(c.file.size(), std::size_t{1} << 20) << c.name;
            EXPECT_LE(largest, std::size_t{1} << 20) << c.name;
        }
    }
}

}  // namespace
