// What a picture carries beside its pixels, kept from input to result: the
// colour profile, the resolution, PNG's colour chunks and EXIF, read from
// PNG, JPEG and BMP files made here chunk by chunk and segment by segment,
// and found again, byte for byte, in the PNG and BMP that kzhost writes; a
// damaged piece of it left out with one warning while the picture reads.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/pictures/jpeg/jfif_density.h"
#include "host/pictures/jpeg/jpeg_metadata_segments.h"
#include "host/pictures/picture_codec.h"
#include "host/pictures/picture_encode.h"
#include "host/pictures/picture_metadata.h"
#include "host/pictures/result_metadata.h"
#include "metadata_bytes.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;
using kzhost::DensityUnit;
using kzhost::PictureDensity;
using kzhost::PictureMetadata;

using test_bytes::Be32;
using test_bytes::Le32;
using test_bytes::PutBe32;
// The parts keep their order, which lets a test decide in what order chunks or segments stand in
// the file.
Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// An ICC profile of `size` bytes (at least 132) of colour space `space`
// ("RGB " or "GRAY"): a header, an empty tag table, bytes that no two
// profiles share.
Bytes Profile(const char* space, std::size_t size, std::uint8_t seed = 1) {
    Bytes p(size, 0);
    // The pattern depends on position and seed, so a profile with missing, moved or swapped pieces
    // does not compare equal.
    for (std::size_t i = 128; i < size; ++i) p[i] = static_cast<std::uint8_t>(i * 7 + seed);
    // The profile's own length, big-endian, in its first four bytes. The damaged cases below
    // change these bytes so that the header disagrees with the data.
    p[0] = static_cast<std::uint8_t>(size >> 24);
    p[1] = static_cast<std::uint8_t>(size >> 16);
    p[2] = static_cast<std::uint8_t>(size >> 8);
    p[3] = static_cast<std::uint8_t>(size);
    // Fixed places in an ICC header: device class at 12, colour space at 16, connection space at
    // 20 and the signature "acsp" at 36. The colour space decides later which results may carry
    // the profile.
    std::memcpy(&p[12], "mntr", 4);
    std::memcpy(&p[16], space, 4);
    std::memcpy(&p[20], "XYZ ", 4);
    std::memcpy(&p[36], "acsp", 4);
    // The tag count, which the pattern above has already filled with other bytes. It must be
    // cleared after that loop, and it is why a profile needs at least 132 bytes.
    std::fill(p.begin() + 128, p.begin() + 132, 0);  // no tags
    return p;
}

// A TIFF structure (little- or big-endian) whose first directory holds the
// orientation and one more entry (a resolution unit), and a few bytes after
// it that a copy must keep.
Bytes Exif(int orientation, bool little) {
    Bytes t;
    auto u16 = [&](std::uint32_t v) {
        if (little) {
            t.push_back(static_cast<std::uint8_t>(v));
            t.push_back(static_cast<std::uint8_t>(v >> 8));
        } else {
            t.push_back(static_cast<std::uint8_t>(v >> 8));
            t.push_back(static_cast<std::uint8_t>(v));
        }
    };
    // The two halves change places with the byte order as well as the bytes within each: 8 is
    // written 08 00 00 00 in little-endian and 00 00 00 08 in big-endian.
    auto u32 = [&](std::uint32_t v) {
        if (little) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        } else {
            u16(v >> 16);
            u16(v & 0xFFFF);
        }
    };
    t.push_back(little ? 'I' : 'M');
    t.push_back(little ? 'I' : 'M');
    // The TIFF header: the byte order mark, the number 42 and the offset of the first directory.
    // Offset 8 puts the directory right behind this header, and the count of 2 must match the
    // entries written below.
    u16(42);
    u32(8);
    u16(2);
    // An entry is 12 bytes: tag, type 3 (a 16-bit number), count 1 and a four-byte value field. A
    // 16-bit value stands at the start of that field in either byte order, so the zero padding
    // comes after it.
    u16(0x0112), u16(3), u32(1), u16(static_cast<std::uint32_t>(orientation)), u16(0);
    u16(0x0128), u16(3), u32(1), u16(2), u16(0);
    // Offset 0 ends the chain of directories. The letters that follow belong to no entry, so only
    // a copy of the whole block keeps them; the block is 44 bytes long in all.
    u32(0);
    for (const char c : std::string("kzhost")) t.push_back(static_cast<std::uint8_t>(c));
    return t;
}

// The iCCP chunk's content for `profile`, compressed as given.
Bytes IccpContent(const Bytes& compressed, const char* name = "Test") {
    Bytes out(name, name + std::strlen(name));
    // First the zero that ends the name, then compression method 0. With an empty name the content
    // begins with a zero, which makes the case of a chunk without a valid name.
    out.push_back(0);
    out.push_back(0);
    out.insert(out.end(), compressed.begin(), compressed.end());
    return out;
}

// A 6 x 4 colour (or grey) PNG with `extra` chunks after IHDR.
Bytes PngWith(const Bytes& extra, int colourType = 2) {
    // The samples depend only on position and channel, so two files with different extra chunks
    // decode to the same pixels and can be compared. The mask keeps each sample within its 8 bits.
    return fixtures::MakePng(6, 4, 8, colourType, 0,
                             [](std::uint32_t x, std::uint32_t y, int c) { return (x * 40 + y * 25 + static_cast<std::uint32_t>(c) * 60) & 255; },
                             extra);
}

// A chunk's content in a PNG file, or empty.
Bytes ChunkContent(const Bytes& png, const char* type) {
    // FindChunk gives the place of the length field; the content starts 8 bytes on, behind length
    // and type. A chunk that is missing and one without content both come back empty.
    const std::size_t at = fixtures::FindChunk(png, type);
    if (at == std::string::npos) return {};
    return Bytes(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                 png.begin() + static_cast<std::ptrdiff_t>(at + 8 + Be32(&png[at])));
}

// The profile of an iCCP chunk, inflated by zlib itself.
Bytes Inflated(const Bytes& iccp) {
    const auto zero = std::find(iccp.begin(), iccp.end(), 0);
    // Room for 1 MiB. A larger profile makes uncompress fail and comes back empty, so a test that
    // inflates one needs a bigger buffer.
    Bytes out(1 << 20);
    uLongf size = static_cast<uLongf>(out.size());
    // Steps over the name's ending zero and the compression method byte to the zlib stream.
    const auto stream = static_cast<std::size_t>(zero - iccp.begin()) + 2;
    if (uncompress(out.data(), &size, iccp.data() + stream, static_cast<uLong>(iccp.size() - stream)) != Z_OK) return {};
    out.resize(size);
    return out;
}

// One of each kind of metadata except an sRGB intent, so tests that want one set it themselves.
PictureMetadata Full() {
    PictureMetadata m;
    m.iccProfile = Profile("RGB ", 3000);
    m.exif = Exif(1, false);
    // 300 and 150 dots per inch, told per metre: 300 / 0.0254 = 11811.02 and 150 / 0.0254 =
    // 5905.5, each rounded. The two differ so that swapped axes show.
    m.density = PictureDensity{11811, 5906, DensityUnit::PerMetre};
    // PNG stores gamma and chromaticities as whole numbers, 100000 times the value: 45455 is 1 /
    // 2.2, and the pairs below are white point, red, green and blue, x before y.
    m.gamma = 45455;
    m.chromaticities = std::array<std::uint32_t, 8>{31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000};
    return m;
}

// ---- PNG ----

TEST(PictureMetadata, PngChunksAreReadAndWrittenAgainByteForByte) {
    const PictureMetadata m = Full();
    const Bytes phys = {0, 0, 0x2E, 0x23, 0, 0, 0x17, 0x12, 1};  // 11811 x 5906 per metre
    Bytes gama, chrm;
    PutBe32(gama, 45455);
    for (std::uint32_t v : *m.chromaticities) PutBe32(chrm, v);
    const Bytes input = PngWith(Joined({fixtures::PngChunk("iCCP", IccpContent(fixtures::Zlib(m.iccProfile))),
                                        fixtures::PngChunk("gAMA", gama), fixtures::PngChunk("cHRM", chrm),
                                        fixtures::PngChunk("pHYs", phys), fixtures::PngChunk("eXIf", m.exif)}));
    // The metadata goes from file to structure, into a second file and back again. Checking each
    // step apart shows whether the reader or the writer lost a piece.
    const kzhost::PictureFile read = fixtures::Decode(input);
    EXPECT_TRUE(read.warnings.empty());
    EXPECT_EQ(read.metadata, m);

    const Bytes out = fixtures::Encode(read, kzhost::OutputFormat::Png);
    // The profile is compared after inflating, since the same bytes may be compressed in more than
    // one way. The other chunks are stored plainly and are compared as they are.
    EXPECT_EQ(Inflated(ChunkContent(out, "iCCP")), m.iccProfile);
    EXPECT_EQ(ChunkContent(out, "pHYs"), phys);
    EXPECT_EQ(ChunkContent(out, "gAMA"), gama);
    EXPECT_EQ(ChunkContent(out, "cHRM"), chrm);
    EXPECT_EQ(ChunkContent(out, "eXIf"), m.exif);
    // No intent was set, so the writer must not add an sRGB chunk of its own beside the profile.
    EXPECT_EQ(ChunkContent(out, "sRGB"), Bytes());
    // After IHDR, before the picture data.
    EXPECT_LT(fixtures::FindChunk(out, "eXIf"), fixtures::FindChunk(out, "IDAT"));
    // The signature takes 8 bytes and the IHDR chunk 25, so offset 33 means that iCCP is the first
    // chunk after the header.
    EXPECT_EQ(fixtures::FindChunk(out, "iCCP"), 8u + 25u);
    EXPECT_EQ(fixtures::Decode(out).metadata, m);
}

// A picture without metadata must gain nothing: the PNG's picture data follows its header at once,
// and the BMP has the short 40-byte header with its default resolution of 2835 per metre.
TEST(PictureMetadata, AFileWithNoneIsWrittenAsBefore) {
    const kzhost::PictureFile picture = fixtures::Asymmetric(9, 5, false, false);
    const Bytes png = fixtures::Encode(picture, kzhost::OutputFormat::Png);
    EXPECT_EQ(fixtures::FindChunk(png, "IDAT"), 8u + 25u);
    const Bytes bmp = fixtures::Encode(picture, kzhost::OutputFormat::Bmp);
    // The info header starts behind the 14-byte file header and opens with its own size; its
    // horizontal resolution stands 24 bytes in.
    EXPECT_EQ(Le32(&bmp[14]), 40u);
    EXPECT_EQ(Le32(&bmp[14 + 24]), 2835u);
    EXPECT_EQ(fixtures::Decode(png).metadata, PictureMetadata());
}

TEST(PictureMetadata, SrgbAndEXifAfterThePictureData) {
    // sRGB stands for a profile; eXIf counts wherever it comes, the colour
    // chunks only before the picture data.
    Bytes input = PngWith(fixtures::PngChunk("sRGB", {2}));
    const Bytes late = Joined({fixtures::PngChunk("eXIf", Exif(3, true)), fixtures::PngChunk("gAMA", {0, 1, 0, 0})});
    // The last 12 bytes of the file are the empty IEND chunk, so this puts both chunks between the
    // picture data and the end.
    input.insert(input.end() - 12, late.begin(), late.end());
    const kzhost::PictureFile read = fixtures::Decode(input);
    EXPECT_TRUE(read.warnings.empty());
    EXPECT_EQ(read.metadata.srgbIntent, std::optional<std::uint8_t>(2));
    EXPECT_EQ(read.metadata.exif, Exif(3, true));  // a PNG is not turned: its orientation stays
    // The late gAMA is passed over without a warning: it is out of place but not damaged.
    EXPECT_FALSE(read.metadata.gamma);
    EXPECT_EQ(ChunkContent(fixtures::Encode(read, kzhost::OutputFormat::Png), "sRGB"), Bytes{2});
}

TEST(PictureMetadata, DamagedPngChunksAreLeftOutWithOneWarning) {
    const Bytes profile = Profile("RGB ", 600);
    // The profile really has 640 bytes while its header gives 0x0258 = 600. The next one has the
    // same header with only 560 bytes behind it.
    Bytes longer = Profile("RGB ", 640);
    longer[2] = 0x02, longer[3] = 0x58;  // says 600
    Bytes shorter = Profile("RGB ", 560);
    shorter[2] = 0x02, shorter[3] = 0x58;
    Bytes unsigned_ = profile;
    // Spoils the "acsp" signature and leaves the length right, so that only the signature check
    // can object.
    unsigned_[36] = 'x';
    Bytes huge = Profile("RGB ", 200);
    // The length becomes 0x7F0000C8 = 2130706632, which the warning must name. The reader has to
    // refuse it by the header's number, for the data itself is only 200 bytes.
    huge[0] = 0x7F;  // over 2 GB, within a stream of a few bytes
    Bytes broken = fixtures::Zlib(profile);
    // Flips a byte inside the compressed data before the chunk is made. The chunk's CRC is
    // therefore right, and the fault shows only on inflating.
    broken[broken.size() / 2] ^= 0xFF;
    Bytes badCrc = fixtures::PngChunk("iCCP", IccpContent(fixtures::Zlib(profile)));
    // Here the content is sound and only the last byte of the stored CRC is wrong.
    badCrc.back() ^= 1;
    struct Case {
        const char* what;
        Bytes chunks;
        std::string warning;
    };
    const std::string left = " and is left out";
    // Each case has a single fault, so that one warning is the right count. The eXIf case begins
    // with the "Exif" mark that JPEG puts before the block; in a PNG chunk the TIFF header must
    // come first, so it is refused.
    const Case cases[] = {
        {"broken zlib", fixtures::PngChunk("iCCP", IccpContent(broken)),
         "the PNG chunk iCCP holds a damaged colour profile (its compressed data is damaged)" + left},
        {"longer than its header", fixtures::PngChunk("iCCP", IccpContent(fixtures::Zlib(longer))),
         "the PNG chunk iCCP holds a damaged colour profile (longer than its header gives)" + left},
        {"shorter than its header", fixtures::PngChunk("iCCP", IccpContent(fixtures::Zlib(shorter))),
         "the PNG chunk iCCP holds a damaged colour profile (shorter than its header gives)" + left},
        {"no signature", fixtures::PngChunk("iCCP", IccpContent(fixtures::Zlib(unsigned_))),
         "the PNG chunk iCCP holds a damaged colour profile (its header has no profile signature)" + left},
        {"huge", fixtures::PngChunk("iCCP", IccpContent(fixtures::Zlib(huge))),
         "the PNG chunk iCCP holds a colour profile of 2130706632 bytes, above the 16777216 that kzhost keeps," + left},
        {"no name", fixtures::PngChunk("iCCP", IccpContent(fixtures::Zlib(profile), "")),
         "the PNG chunk iCCP has no valid profile name" + left},
        {"bad CRC", badCrc, "the PNG chunk iCCP has a bad checksum (CRC)" + left},
        {"sRGB", fixtures::PngChunk("sRGB", {0, 0}), "the PNG chunk sRGB has a wrong length" + left},
        {"gAMA", fixtures::PngChunk("gAMA", {0, 0, 1}), "the PNG chunk gAMA has a wrong length" + left},
        {"cHRM", fixtures::PngChunk("cHRM", Bytes(31, 1)), "the PNG chunk cHRM has a wrong length" + left},
        {"pHYs", fixtures::PngChunk("pHYs", Bytes(900, 1)), "the PNG chunk pHYs has a wrong length" + left},
        {"pHYs 0", fixtures::PngChunk("pHYs", {0, 0, 0, 0, 0, 0, 0, 1, 1}),
         "the PNG chunk pHYs gives an impossible resolution" + left},
        {"eXIf", fixtures::PngChunk("eXIf", {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0}),
         "the PNG chunk eXIf holds no EXIF block (no TIFF header)" + left},
    };
    // The same picture without extra chunks gives the pixels that every damaged file must still
    // decode to.
    const kzhost::PictureFile sound = fixtures::Decode(PngWith({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Beside a sound chunk of another kind, which stays.
        const Bytes input = PngWith(Joined({c.chunks, fixtures::PngChunk("pHYs", {0, 0, 0, 2, 0, 0, 0, 3, 0})}));
        ASSERT_EQ(fixtures::DecodeError(input), "");
        const kzhost::PictureFile read = fixtures::Decode(input);
        EXPECT_EQ(read.colour.pixels, sound.colour.pixels);
        // An ASSERT, not an EXPECT, because the next check reads the first warning and must not
        // run on an empty list.
        ASSERT_EQ(read.warnings.size(), 1u);
        EXPECT_EQ(read.warnings[0], c.warning);
        // A sound chunk after a damaged one of its kind counts.
        PictureMetadata expected;
        // Comes from the sound pHYs chunk of 2 x 3 with unit 0. In the two cases with a damaged
        // pHYs it also shows that the bad chunk does not block a later one.
        expected.density = PictureDensity{2, 3, DensityUnit::AspectOnly};
        EXPECT_EQ(read.metadata, expected);
    }
}

// ---- grey results ----

TEST(PictureMetadata, AProfileIsWrittenOnlyIntoAFileOfItsColourSpace) {
    struct Case {
        const char* space;
        bool grey;
        bool kept;
    };
    // `kept` is about the PNG: a profile goes in when its colour space suits the colour type
    // written, RGB for colour and GRAY for grey. CMYK suits neither.
    const Case cases[] = {{"RGB ", false, true}, {"RGB ", true, false}, {"GRAY", true, true}, {"GRAY", false, false},
                          {"CMYK", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.space) + (c.grey ? " grey" : " colour"));
        kzhost::PictureFile picture = fixtures::Asymmetric(5, 4, false, c.grey);
        picture.metadata.iccProfile = Profile(c.space, 400);
        // Set beside the profile, so that the file still has something to say of its colours when
        // the profile is refused: of iCCP and sRGB exactly one must be there.
        picture.metadata.srgbIntent = 0;
        picture.metadata.gamma = 45455;
        const Bytes png = fixtures::Encode(picture, kzhost::OutputFormat::Png);
        // Byte 25 of the file: 8 of signature, 8 of chunk length and type, then width, height and
        // bit depth before the colour type.
        EXPECT_EQ(png[8 + 8 + 9], c.grey ? 0 : 2);  // the colour type
        EXPECT_EQ(!ChunkContent(png, "iCCP").empty(), c.kept);
        EXPECT_EQ(ChunkContent(png, "sRGB").empty(), c.kept);  // sRGB where the profile is not
        EXPECT_EQ(ChunkContent(png, "gAMA").size(), 4u);
        const Bytes bmp = fixtures::Encode(picture, kzhost::OutputFormat::Bmp);
        // A BMP follows another rule than a PNG: an RGB profile is kept for the grey picture too,
        // and a GRAY one is left out even there.
        EXPECT_EQ(fixtures::Decode(bmp).metadata.iccProfile.empty(), std::string(c.space) != "RGB ");
    }
}

// ---- JPEG ----

// A 16 x 8 JPEG by libjpeg with `segments` after its JFIF segment, whose
// density is set to `unit` and x, y.
Bytes JpegWith(const Bytes& segments, int unit = 1, int x = 300, int y = 150) {
    Bytes jpeg = fixtures::LibjpegJpeg(fixtures::Asymmetric(16, 8, false, false), 90);
    // The offsets below hold only if the JFIF segment comes first: 2 bytes of start marker, 2 of
    // segment marker and 2 of length put its name at 6.
    EXPECT_EQ(std::memcmp(&jpeg[6], "JFIF", 5), 0);
    // The unit follows the five-byte name and two bytes of version, at 13; the two densities come
    // next, 16 bits each with the high byte first.
    jpeg[13] = static_cast<std::uint8_t>(unit);
    jpeg[14] = static_cast<std::uint8_t>(x >> 8), jpeg[15] = static_cast<std::uint8_t>(x);
    jpeg[16] = static_cast<std::uint8_t>(y >> 8), jpeg[17] = static_cast<std::uint8_t>(y);
    // The JFIF segment ends at 20 (2 for the start marker and 18 for itself), so the new segments
    // stand directly behind it.
    jpeg.insert(jpeg.begin() + 20, segments.begin(), segments.end());
    return jpeg;
}

using test_bytes::Segment;

// An APP1 segment. Its payload begins with "Exif" and two zeros, which tell it from other uses of
// APP1, and then comes the TIFF block.
Bytes ExifSegment(const Bytes& tiff) { return Segment(0xE1, Joined({{'E', 'x', 'i', 'f', 0, 0}, tiff})); }

// Segment `sequence` of `count` of a profile.
Bytes IccSegment(int sequence, int count, const Bytes& part) {
    const char* mark = "ICC_PROFILE";
    // Twelve bytes, not eleven: the zero that ends the string is part of the mark.
    Bytes payload(mark, mark + 12);
    // Parts count from 1. Neither number is checked, so that the damaged cases can number parts 0
    // or past their count.
    payload.push_back(static_cast<std::uint8_t>(sequence));
    payload.push_back(static_cast<std::uint8_t>(count));
    payload.insert(payload.end(), part.begin(), part.end());
    return Segment(0xE2, payload);
}

// The bytes from `from` up to but not including `to`, so that neighbouring slices can share a
// bound without sharing a byte.
Bytes Slice(const Bytes& profile, std::size_t from, std::size_t to) {
    return Bytes(profile.begin() + static_cast<std::ptrdiff_t>(from), profile.begin() + static_cast<std::ptrdiff_t>(to));
}

TEST(PictureMetadata, JpegSegmentsAreKeptAndTheExifSaysUprightOnceTurned) {
    const Bytes profile = Profile("RGB ", 70000);  // two segments' worth
    // The second part stands before the first on purpose: the reader has to join them by their
    // numbers, not by their order in the file. Orientation 6 asks for a quarter turn.
    const Bytes segments = Joined({ExifSegment(Exif(6, false)), IccSegment(2, 2, Slice(profile, 60000, 70000)),
                                   IccSegment(1, 2, Slice(profile, 0, 60000))});
    const kzhost::PictureFile read = fixtures::Decode(JpegWith(segments));
    EXPECT_TRUE(read.warnings.empty());
    // The file is 16 wide and 8 high, so a width of 8 shows that the turn was made.
    EXPECT_EQ(read.colour.width, 8);  // turned
    EXPECT_EQ(read.metadata.iccProfile, profile);
    // The orientation is set to 1 and the rest of the block stays as it was. With the 6 kept, the
    // next reader would turn the upright picture again.
    EXPECT_EQ(read.metadata.exif, Exif(1, false));
    // 300 x 150 dpi, turned a quarter: 150 x 300.
    EXPECT_EQ(read.metadata.density, (PictureDensity{5906, 11811, DensityUnit::PerMetre}));

    const Bytes png = fixtures::Encode(read, kzhost::OutputFormat::Png);
    EXPECT_EQ(Inflated(ChunkContent(png, "iCCP")), profile);
    EXPECT_EQ(ChunkContent(png, "eXIf"), Exif(1, false));
    EXPECT_EQ(ChunkContent(png, "pHYs"), (Bytes{0, 0, 0x17, 0x12, 0, 0, 0x2E, 0x23, 1}));
}

TEST(PictureMetadata, JfifDensityUnits) {
    struct Case {
        int unit, x, y;
        PictureDensity density;
    };
    // Dots per inch are divided by 0.0254 and rounded: 72 gives 2834.6, so 2835, and 96 gives
    // 3779.5, so 3780. Dots per centimetre are multiplied by 100, and unit 0 is a bare ratio that
    // is kept as it is.
    const Case cases[] = {{0, 1, 1, {1, 1, DensityUnit::AspectOnly}},
                          {0, 4, 3, {4, 3, DensityUnit::AspectOnly}},
                          {1, 72, 72, {2835, 2835, DensityUnit::PerMetre}},
                          {1, 96, 600, {3780, 23622, DensityUnit::PerMetre}},
                          {2, 118, 40, {11800, 4000, DensityUnit::PerMetre}}};
    for (const Case& c : cases) {
        // One number names the case: unit 1 with x 72 shows as 1072.
        SCOPED_TRACE(c.unit * 1000 + c.x);
        EXPECT_EQ(fixtures::Decode(JpegWith({}, c.unit, c.x, c.y)).metadata.density, c.density);
    }
    // A zero on one axis leaves no usable resolution, although the other axis has a sound value.
    EXPECT_FALSE(fixtures::Decode(JpegWith({}, 1, 0, 72)).metadata.density);
}

TEST(PictureMetadata, DamagedJpegProfilesAndExifAreLeftOutWithOneWarning) {
    const Bytes profile = Profile("RGB ", 3000);
    const Bytes a = Slice(profile, 0, 1000), b = Slice(profile, 1000, 3000);
    Bytes lying = profile;
    // 3000 is 0x0BB8, so flipping the lowest bit of the third byte makes the header say 0x0AB8 =
    // 2744 for 3000 bytes of data.
    lying[2] ^= 1;
    const std::string damaged = "the JPEG colour profile (APP2) is damaged (";
    struct Case {
        const char* what;
        Bytes segments;
        std::string warning;
    };
    // The parts a and b are right in themselves; each profile case but the lying header spoils
    // only their number, their count or how often they come. A wrong set is given up as a whole,
    // with one warning and not one for each part.
    const Case cases[] = {
        {"missing part", IccSegment(1, 2, a), damaged + "a part is missing) and is left out"},
        {"twice", Joined({IccSegment(1, 2, a), IccSegment(1, 2, a), IccSegment(2, 2, b)}),
         damaged + "a part comes twice) and is left out"},
        {"counts", Joined({IccSegment(1, 2, a), IccSegment(2, 3, b)}),
         damaged + "its parts disagree on their count) and is left out"},
        {"numbered 0", Joined({IccSegment(0, 2, a), IccSegment(2, 2, b)}),
         damaged + "a part is numbered wrongly) and is left out"},
        {"past its count", IccSegment(3, 2, a), damaged + "a part is numbered wrongly) and is left out"},
        {"lying header", IccSegment(1, 1, lying), damaged + "its header gives another length) and is left out"},
        {"no TIFF", ExifSegment({'M', 'M', 0, 43, 0, 0, 0, 8}),
         "the JPEG EXIF block (APP1) has no TIFF header and is left out"},
    };
    // The file without added segments, whose pixels the damaged ones must still give.
    const kzhost::PictureFile sound = fixtures::Decode(JpegWith({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes input = JpegWith(c.segments);
        ASSERT_EQ(fixtures::DecodeError(input), "");
        const kzhost::PictureFile read = fixtures::Decode(input);
        EXPECT_EQ(read.colour.pixels, sound.colour.pixels);
        ASSERT_EQ(read.warnings.size(), 1u);
        EXPECT_EQ(read.warnings[0], c.warning);
        // No case holds both a profile and an EXIF block, so both must be empty: the damaged piece
        // was dropped and nothing came in its place.
        EXPECT_TRUE(read.metadata.iccProfile.empty());
        EXPECT_TRUE(read.metadata.exif.empty());
        // The density stands in the JFIF segment, which none of the cases touches.
        EXPECT_TRUE(read.metadata.density);  // the rest stays
    }
}

// ---- JPEG results ----

struct JpegSegment {
    // One marker segment: the byte after 0xFF that tells its kind, and its content without marker
    // and length.
    std::uint8_t marker;
    Bytes payload;
};

// The marker segments of a JPEG file before its frame header, in order.
std::vector<JpegSegment> SegmentsOf(const Bytes& jpeg) {
    std::vector<JpegSegment> found;
    // Starts behind the two-byte start marker and stops at 0xC0, the baseline frame header, or
    // where no marker stands.
    for (std::size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xC0;) {
        // The length counts its own two bytes but not the marker. For a JFIF segment at 2 with
        // length 16, the payload is the 14 bytes from 6 and the next segment is at 20.
        const std::size_t length = static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
        // A segment that runs past the end of the file ends the walk; those found before it are
        // still returned.
        if (at + 2 + length > jpeg.size()) break;
        found.push_back({jpeg[at + 1], Bytes(jpeg.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                             jpeg.begin() + static_cast<std::ptrdiff_t>(at + 2 + length))});
        at += 2 + length;
    }
    return found;
}

// Keeps the file's order, on which the check of the profile's part numbers relies. One entry per
// segment also lets a test count how often a marker comes.
std::vector<Bytes> PayloadsOf(const Bytes& jpeg, std::uint8_t marker) {
    std::vector<Bytes> out;
    for (const JpegSegment& s : SegmentsOf(jpeg)) {
        if (s.marker == marker) out.push_back(s.payload);
    }
    return out;
}

// The JFIF segment's unit, x and y.
std::array<int, 3> JfifOf(const Bytes& jpeg) {
    const std::vector<Bytes> app0 = PayloadsOf(jpeg, 0xE0);
    // A file with no APP0 segment, or with two, gives -1 for all three, which no real density
    // equals, so the comparing test fails instead of reading the wrong one.
    if (app0.size() != 1 || app0[0].size() < 12) return {-1, -1, -1};
    const Bytes& j = app0[0];
    // Offsets within the payload: five bytes of name and two of version come before the unit, then
    // x and y with the high byte first.
    return {j[7], j[8] << 8 | j[9], j[10] << 8 | j[11]};
}

// The profile's APP2 parts: each its number, the count and its bytes.
std::vector<std::size_t> ProfilePartSizes(const Bytes& jpeg) {
    std::vector<std::size_t> sizes;
    const std::vector<Bytes> parts = PayloadsOf(jpeg, 0xE2);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Checks each part while measuring it: the mark with its ending zero, a number that counts
        // up from 1 in file order, and the same total in every part.
        EXPECT_EQ(std::memcmp(parts[i].data(), "ICC_PROFILE", 12), 0);
        EXPECT_EQ(parts[i][12], i + 1);
        EXPECT_EQ(parts[i][13], parts.size());
        // Without the 12 bytes of mark and the two numbers, only the profile's own bytes are
        // counted.
        sizes.push_back(parts[i].size() - 14);
    }
    return sizes;
}

TEST(PictureMetadata, JpegToJpegKeepsTheProfileTheExifAndTheDpi) {
    const Bytes profile = Profile("RGB ", 70000);
    const Bytes segments = Joined({ExifSegment(Exif(6, false)), IccSegment(1, 2, Slice(profile, 0, 60000)),
                                   IccSegment(2, 2, Slice(profile, 60000, 70000))});
    const kzhost::PictureFile read = fixtures::Decode(JpegWith(segments, 1, 300, 150));
    ASSERT_EQ(read.colour.width, 8);  // turned
    const Bytes out = fixtures::Encode(read, kzhost::OutputFormat::Jpeg);
    // Turned a quarter: 150 x 300 dpi, in dpi again.
    EXPECT_EQ(JfifOf(out), (std::array<int, 3>{1, 150, 300}));
    // Comparing the whole list also proves that there is just one APP1 segment, with the
    // orientation already set to upright.
    EXPECT_EQ(PayloadsOf(out, 0xE1), std::vector<Bytes>{Joined({{'E', 'x', 'i', 'f', 0, 0}, Exif(1, false)})});
    // A segment's length is at most 65535. Less its own 2 bytes and the 14 before the data, 65519
    // are left for the profile; the other 4481 go into a second part.
    EXPECT_EQ(ProfilePartSizes(out), (std::vector<std::size_t>{65519, 70000 - 65519}));

    const kzhost::PictureFile back = fixtures::Decode(out);
    EXPECT_TRUE(back.warnings.empty());
    EXPECT_EQ(back.colour.width, 8);  // upright: not turned again
    // Nothing drifts on the second trip: 150 and 300 dpi come back as the same 5906 and 11811 per
    // metre that the first decode gave.
    EXPECT_EQ(back.metadata, read.metadata);
}

TEST(PictureMetadata, PngToJpegKeepsWhatAJpegHolds) {
    // The profile in as many parts as it needs, the last one short.
    for (const std::size_t size : {std::size_t{3000}, std::size_t{65519}, std::size_t{65520}, std::size_t{65519 * 3 + 1}}) {
        SCOPED_TRACE(size);
        kzhost::PictureFile picture = fixtures::Asymmetric(7, 3, false, false);
        picture.metadata = Full();  // 11811 x 5906 per metre: 300 x 150 dpi
        picture.metadata.iccProfile = Profile("RGB ", size);
        picture.metadata.srgbIntent = 0;
        const Bytes out = fixtures::Encode(picture, kzhost::OutputFormat::Jpeg);
        EXPECT_EQ(JfifOf(out), (std::array<int, 3>{1, 300, 150}));
        const std::vector<std::size_t> parts = ProfilePartSizes(out);
        // The size divided by 65519, rounded up. 65519 bytes need one part, 65520 need two with a
        // single byte in the last, and 3 x 65519 + 1 need four.
        ASSERT_EQ(parts.size(), (size + 65518) / 65519);
        for (std::size_t i = 0; i + 1 < parts.size(); ++i) EXPECT_EQ(parts[i], 65519u);
        // What is left after the full parts. The last part is never empty, so a size that fills
        // its parts exactly must not bring an extra one.
        EXPECT_EQ(parts.back(), size - (parts.size() - 1) * 65519);

        const kzhost::PictureFile back = fixtures::Decode(out);
        EXPECT_TRUE(back.warnings.empty());
        PictureMetadata expected = picture.metadata;  // a JPEG has no place for sRGB, gAMA, cHRM
        expected.srgbIntent.reset();
        expected.gamma.reset();
        expected.chromaticities.reset();
        EXPECT_EQ(back.metadata, expected);
    }
}

TEST(PictureMetadata, AJpegBegunGreyAndStartedAgainInColourCarriesItOnce) {
    // Grey rows, then one that is not, far enough down to be in a later
    // strip: the file begun grey is written again as colour.
    kzhost::PictureFile picture = fixtures::Asymmetric(6, 40, false, true);
    // Changes only the first byte of the row, so that pixel's three samples differ and the picture
    // is no longer grey.
    picture.colour.row(30)[0] ^= 0x40;
    picture.metadata.iccProfile = Profile("RGB ", 70000);
    picture.metadata.exif = Exif(1, true);
    picture.metadata.density = PictureDensity{2835, 2835, DensityUnit::PerMetre};
    kzhost::EncodeOptions options;
    // Six pixels of 3 bytes make a row of 18, so 72 bytes hold 4 rows. Row 30 then lies in the
    // eighth strip, after seven grey ones.
    options.stripBytes = 6 * 3 * 4;  // strips of 4 rows
    const Bytes out = kzhost::EncodePictureFile(picture, kzhost::OutputFormat::Jpeg, {}, options);
    // If anything of the grey beginning were left in the output, its segments would be counted
    // here a second time.
    EXPECT_EQ(PayloadsOf(out, 0xE0).size(), 1u);
    EXPECT_EQ(PayloadsOf(out, 0xE1).size(), 1u);
    EXPECT_EQ(ProfilePartSizes(out), (std::vector<std::size_t>{65519, 70000 - 65519}));
    const kzhost::PictureFile back = fixtures::Decode(out);
    // The changed pixel decides, not the flag: the picture was made with `grey` set and still has
    // to come out in colour, which also lets its RGB profile in.
    EXPECT_FALSE(back.grey);
    EXPECT_EQ(back.metadata.iccProfile, picture.metadata.iccProfile);
    EXPECT_EQ(back.metadata.exif, picture.metadata.exif);
    EXPECT_EQ(back.metadata.density, picture.metadata.density);
}

TEST(PictureMetadata, JfifDensityIsTheUnitThatGivesItBackBest) {
    using kzhost::JfifDensity;
    using kzhost::JfifUnit;
    constexpr DensityUnit kMetre = DensityUnit::PerMetre;
    constexpr DensityUnit kRatio = DensityUnit::AspectOnly;
    struct Case {
        PictureDensity density;
        std::optional<JfifDensity> jfif;
        bool exact;  // read back as it was
    };
    // The unit is chosen by what reads back nearest. 2834 is 72 dpi, which gives 2835, or 28 per
    // centimetre, which gives only 2800. Ratios are first reduced, then scaled into 16 bits:
    // 100000 to 3 becomes 65535 to 1.97, rounded to 2, while 200000 to 1 would round to 0 and
    // cannot be given.
    const Case cases[] = {
        {{2835, 2835, kMetre}, JfifDensity{JfifUnit::PerInch, 72, 72}, true},
        {{3780, 23622, kMetre}, JfifDensity{JfifUnit::PerInch, 96, 600}, true},
        {{11800, 4000, kMetre}, JfifDensity{JfifUnit::PerCentimetre, 118, 40}, true},
        {{10000, 10000, kMetre}, JfifDensity{JfifUnit::PerInch, 254, 254}, true},  // both whole: dpi
        {{2834, 2834, kMetre}, JfifDensity{JfifUnit::PerInch, 72, 72}, false},     // dpi comes nearer
        {{2835, 3000, kMetre}, JfifDensity{JfifUnit::PerInch, 72, 76}, false},     // one unit for both
        {{3000000, 3000000, kMetre}, JfifDensity{JfifUnit::PerCentimetre, 30000, 30000}, true},  // past 16 bits in dpi
        {{10, 10, kMetre}, std::nullopt, false},       // 0 in either unit
        {{7000000, 100, kMetre}, std::nullopt, false},  // past 16 bits in either
        {{1, 1, kRatio}, JfifDensity{JfifUnit::AspectOnly, 1, 1}, true},
        {{4, 3, kRatio}, JfifDensity{JfifUnit::AspectOnly, 4, 3}, true},
        {{131070, 65535, kRatio}, JfifDensity{JfifUnit::AspectOnly, 2, 1}, false},  // reduced
        {{100000, 3, kRatio}, JfifDensity{JfifUnit::AspectOnly, 65535, 2}, false},   // scaled
        {{200000, 1, kRatio}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.density.x) + " x " + std::to_string(c.density.y));
        EXPECT_EQ(kzhost::JfifDensityFor(c.density), c.jfif);
        PictureMetadata metadata;
        metadata.density = c.density;
        const std::vector<std::string> warnings =
            kzhost::MetadataLeftOut(metadata, kzhost::OutputFormat::Jpeg, 6, 4, false);
        // A rounded density brings no warning; only one that has to be dropped does.
        EXPECT_EQ(warnings.size(), c.jfif ? 0u : 1u);
        // Nothing more to check without a density to write.
        if (!c.jfif) continue;
        kzhost::PictureFile picture = fixtures::Asymmetric(6, 4, false, false);
        picture.metadata.density = c.density;
        const Bytes out = fixtures::Encode(picture, kzhost::OutputFormat::Jpeg);
        EXPECT_EQ(JfifOf(out), (std::array<int, 3>{static_cast<int>(c.jfif->unit), c.jfif->x, c.jfif->y}));
        // The other densities come back rounded, so only these are compared with what went in.
        if (c.exact) {
            EXPECT_EQ(fixtures::Decode(out).metadata.density, c.density);
        }
    }
    // The loop above only counts the warnings; this checks the words, with the numbers as the user
    // gave them.
    PictureMetadata tooFine;
    tooFine.density = PictureDensity{10, 10, kMetre};
    EXPECT_EQ(kzhost::MetadataLeftOut(tooFine, kzhost::OutputFormat::Jpeg, 6, 4, false),
              std::vector<std::string>{"its resolution (10 x 10 pixels per metre) is left out: a JPEG's JFIF density "
                                       "cannot give it"});
    // None given: libjpeg's 1:1 ratio, as before.
    EXPECT_EQ(JfifOf(fixtures::Encode(fixtures::Asymmetric(6, 4, false, false), kzhost::OutputFormat::Jpeg)),
              (std::array<int, 3>{0, 1, 1}));
}

TEST(PictureMetadata, WhatAResultCannotHoldIsLeftOutAndSaidOnce) {
    Bytes largestExif = Exif(1, true);
    // Filled up to the limit with bytes that no directory entry refers to, so the block still
    // reads as EXIF. The limit of 65527 is 65535 less the length field's 2 bytes and the 6 of the
    // "Exif" mark.
    largestExif.resize(kzhost::kMostJpegExifBytes, 7);
    Bytes tooLargeExif = largestExif;
    tooLargeExif.push_back(7);
    const auto jpeg = kzhost::OutputFormat::Jpeg;
    const std::string bmpWide = "its colour profile (70000 bytes) is left out of a colour BMP: it would take the file past 4 GB";
    struct Case {
        const char* what;
        kzhost::OutputFormat format;
        bool grey;
        Bytes profile;
        Bytes exif;
        bool kept;  // back from the result as given
        std::vector<std::string> warnings;
    };
    // The profile's limit is 255 parts, the most that a one-byte count can give, of 65519 bytes:
    // 16707345. Going over a limit brings a warning, but a profile whose colour space does not
    // suit the result is dropped without one.
    const Case cases[] = {
        {"largest EXIF", jpeg, false, {}, largestExif, true, {}},
        {"EXIF a byte too large", jpeg, false, {}, tooLargeExif, false,
         {"its EXIF block (65528 bytes) is left out: a JPEG holds at most 65527 bytes of it"}},
        {"largest profile, 255 parts", jpeg, false, Profile("RGB ", kzhost::kMostJpegProfileBytes), {}, true, {}},
        {"profile a byte too large", jpeg, false, Profile("RGB ", kzhost::kMostJpegProfileBytes + 1), {}, false,
         {"its colour profile (16707346 bytes) is left out: a JPEG holds at most 16707345 bytes of one"}},
        {"RGB profile, grey result", jpeg, true, Profile("RGB ", 400), {}, false, {}},
        {"grey profile, grey result", jpeg, true, Profile("GRAY", 400), {}, true, {}},
        {"grey profile, colour result", jpeg, false, Profile("GRAY", 400), {}, false, {}},
        {"CMYK profile", jpeg, false, Profile("CMYK", 400), {}, false, {}},
        {"PNG holds them all", kzhost::OutputFormat::Png, false, Profile("RGB ", kzhost::kMostJpegProfileBytes + 1),
         tooLargeExif, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kzhost::PictureFile picture = fixtures::Asymmetric(6, 4, false, c.grey);
        picture.metadata.iccProfile = c.profile;
        picture.metadata.exif = c.exif;
        // Asked before anything is encoded, so the warnings must follow from the metadata, the
        // format and the size alone; the encode below then has to leave out the same pieces.
        EXPECT_EQ(kzhost::MetadataLeftOut(picture.metadata, c.format, 6, 4, false), c.warnings);
        const kzhost::PictureFile back = fixtures::Decode(fixtures::Encode(picture, c.format));
        // The result itself is sound: what was left out is absent and not written in a damaged
        // form.
        EXPECT_TRUE(back.warnings.empty());
        EXPECT_EQ(back.grey, c.grey);
        EXPECT_EQ(back.metadata.iccProfile, c.kept && !c.profile.empty() ? c.profile : Bytes());
        EXPECT_EQ(back.metadata.exif, c.kept ? c.exif : Bytes());
    }
    // A BMP's profile that would take it past 4 GB, told from the size
    // alone; one that fits is not.
    PictureMetadata m;
    // 65536 pixels of 3 bytes by 21845 rows make 4294901760 bytes, 65536 short of 4 GB. A profile
    // of 70000 bytes does not fit into that, and one of 3000 does.
    m.iccProfile = Profile("RGB ", 70000);
    EXPECT_EQ(kzhost::MetadataLeftOut(m, kzhost::OutputFormat::Bmp, 65536, 21845, false), std::vector<std::string>{bmpWide});
    m.iccProfile = Profile("RGB ", 3000);
    EXPECT_TRUE(kzhost::MetadataLeftOut(m, kzhost::OutputFormat::Bmp, 65536, 21845, false).empty());
}

// ---- BMP ----

TEST(PictureMetadata, BmpCarriesTheProfileInAV5HeaderAndTheResolution) {
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha);
        kzhost::PictureFile picture = fixtures::Asymmetric(7, 3, alpha, false);
        picture.metadata = Full();
        // An odd length, so that a size rounded up to an even or four-byte boundary would be
        // noticed.
        picture.metadata.iccProfile = Profile("RGB ", 1001);
        const Bytes bmp = fixtures::Encode(picture, kzhost::OutputFormat::Bmp);
        const std::uint8_t* h = &bmp[14];
        // 124 is the size of the V5 header, the one with fields for a profile; without metadata
        // the header has 40 bytes.
        EXPECT_EQ(Le32(h), 124u);
        EXPECT_EQ(Le32(h + 24), 11811u);
        EXPECT_EQ(Le32(h + 28), 5906u);
        EXPECT_EQ(std::memcmp(h + 56, "DEBM", 4), 0);  // 'MBED', stored little-endian
        // The profile's offset counts from the start of the info header and not of the file, so
        // the 14 bytes of file header are added.
        const std::uint32_t at = 14 + Le32(h + 112);
        ASSERT_EQ(Le32(h + 116), 1001u);
        EXPECT_EQ(Bytes(bmp.begin() + at, bmp.begin() + at + 1001), picture.metadata.iccProfile);
        EXPECT_EQ(Le32(&bmp[10]), 14u + 124u);  // the rows just after the header, the profile after them
        // The profile is the last thing in the file, with no padding behind it.
        EXPECT_EQ(at, bmp.size() - 1001);
        // The size in the file header must count the profile too.
        EXPECT_EQ(Le32(&bmp[2]), bmp.size());

        const kzhost::PictureFile back = fixtures::Decode(bmp);
        EXPECT_TRUE(back.warnings.empty());
        EXPECT_EQ(back.colour.pixels, picture.colour.pixels);
        EXPECT_EQ(back.alpha, picture.alpha);
        EXPECT_EQ(back.metadata.iccProfile, picture.metadata.iccProfile);
        EXPECT_EQ(back.metadata.density, picture.metadata.density);
        EXPECT_TRUE(back.metadata.exif.empty());  // BMP has no place for EXIF
    }
}

TEST(PictureMetadata, BmpSrgbAndADamagedProfile) {
    kzhost::PictureFile picture = fixtures::Asymmetric(4, 4, false, false);
    picture.metadata.srgbIntent = 1;
    Bytes bmp = fixtures::Encode(picture, kzhost::OutputFormat::Bmp);
    // An intent without a profile is also enough to need the V5 header, as the short one has no
    // place for it.
    EXPECT_EQ(Le32(&bmp[14]), 124u);
    EXPECT_EQ(fixtures::Decode(bmp).metadata.srgbIntent, std::optional<std::uint8_t>(1));

    picture.metadata = {};
    picture.metadata.iccProfile = Profile("RGB ", 300);
    bmp = fixtures::Encode(picture, kzhost::OutputFormat::Bmp);
    struct Case {
        std::size_t at;
        std::uint32_t value;
        std::string warning;
    };
    // Each case overwrites one field: the profile's offset at 112 of the header, or its size at
    // 116. The size of 268435456 also runs past the end of this small file, but the limit on what
    // is kept must be the reason given. With 299 the data is there, yet the profile's own header
    // says 300.
    const Case cases[] = {
        {14 + 112, 0x7FFFFF00u, "the BMP colour profile lies outside the file and is left out"},
        {14 + 116, 0x10000000u, "the BMP colour profile is larger than kzhost keeps (268435456 bytes) and is left out"},
        {14 + 116, 299, "the BMP colour profile is damaged (its header gives another length) and is left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        Bytes damaged = bmp;
        // BMP stores its numbers with the low byte first.
        for (int i = 0; i < 4; ++i) damaged[c.at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.value >> (8 * i));
        const kzhost::PictureFile read = fixtures::Decode(damaged);
        // A wrong profile field must not disturb the reading of the rows.
        EXPECT_EQ(read.colour.pixels, picture.colour.pixels);
        ASSERT_EQ(read.warnings.size(), 1u);
        EXPECT_EQ(read.warnings[0], c.warning);
        EXPECT_TRUE(read.metadata.iccProfile.empty());
    }
}

TEST(PictureMetadata, BmpToPngKeepsTheResolution) {
    const kzhost::PictureFile picture = fixtures::Asymmetric(4, 4, false, false);
    const Bytes png = fixtures::Encode(fixtures::Decode(fixtures::Encode(picture, kzhost::OutputFormat::Bmp)),
                                       kzhost::OutputFormat::Png);
    // The picture was made without a resolution. The BMP writer puts in its default, which the
    // decode takes as a real one, so the PNG gets a pHYs chunk that it would not have if written
    // directly.
    EXPECT_EQ(ChunkContent(png, "pHYs"), (Bytes{0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1}));  // 2835: 72 dpi
}

// ---- what the header tells of it ----

// What a batch's read-ahead counts before the decode: the profile and EXIF
// as the decode gives them, and whether it turns the picture (holding a
// second one as it does).
TEST(PictureMetadata, TheHeaderTellsItsSizeAndTheTurn) {
    const Bytes profile = Profile("RGB ", 70000);
    // The PNG and the JPEG below carry the same block with orientation 6, but only the JPEG is
    // turned, so the block alone does not decide it.
    const Bytes turnedExif = Exif(6, false), uprightExif = Exif(1, true);
    const Bytes iccSegments =
        Joined({IccSegment(1, 2, Slice(profile, 0, 60000)), IccSegment(2, 2, Slice(profile, 60000, 70000))});
    kzhost::PictureFile bmp = fixtures::Asymmetric(7, 3, false, false);
    bmp.metadata.iccProfile = Profile("RGB ", 1001);
    const struct {
        const char* name;
        Bytes file;
        std::size_t metadata;
        bool turned;
    } cases[] = {
        {"PNG, both before the picture data",
         PngWith(Joined({fixtures::PngChunk("iCCP", IccpContent(fixtures::Zlib(profile))),
                         fixtures::PngChunk("eXIf", turnedExif)})),
         profile.size() + turnedExif.size(), false},  // a PNG is not turned
        {"PNG with none", PngWith({}), 0, false},
        {"JPEG turned", JpegWith(Joined({ExifSegment(turnedExif), iccSegments})), profile.size() + turnedExif.size(),
         true},
        {"JPEG upright", JpegWith(ExifSegment(uprightExif)), uprightExif.size(), false},
        {"BMP with a profile", fixtures::Encode(bmp, kzhost::OutputFormat::Bmp), 1001, false},
    };
    for (const auto& c : cases) {
        // Info is asked of a newly opened picture on which Decode has not run, so its numbers come
        // from what opening has read.
        const kzhost::PictureInfo info =
            kzhost::OpenPicture(kzhost::MemorySource(c.file.data(), c.file.size()), c.file.size(), {})->Info();
        // Sizes as kept, not as stored: for the PNG this is the inflated profile of 70000 bytes
        // plus 44 of EXIF, and for the JPEG the parts without their marks and numbers.
        EXPECT_EQ(info.metadataBytes, c.metadata) << c.name;
        EXPECT_EQ(info.turned, c.turned) << c.name;
        const PictureMetadata read = fixtures::Decode(c.file).metadata;
        // Ties the forecast to the real decode. Setting the orientation upright changes a value in
        // place, so the turned JPEG's block keeps its size.
        EXPECT_EQ(read.iccProfile.size() + read.exif.size(), c.metadata) << c.name;
    }
}

}  // namespace
