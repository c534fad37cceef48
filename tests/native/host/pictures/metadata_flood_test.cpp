// Metadata that comes again and again, damaged: every damaged piece of a
// kind is counted and said in one line, what the reader holds does not
// grow with their number, and a damaged colour profile's header stops it
// before the rest of it is inflated or gathered.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/pictures/picture_warnings.h"
#include "metadata_bytes.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) Append(out, part);
    return out;
}

// An RGB profile of `size` bytes (at least 132): its header, no tags; the
// length its header gives is `size` unless `declared` says another.
Bytes Profile(std::size_t size, bool signature = true, std::uint32_t declared = 0) {
    Bytes p(size, 0);
    for (std::size_t i = 132; i < size; ++i) p[i] = static_cast<std::uint8_t>(i * 7);
    const std::size_t given = declared != 0 ? declared : size;
    for (int i = 0; i < 4; ++i) p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(given >> (24 - 8 * i));
    std::memcpy(&p[16], "RGB ", 4);
    if (signature) std::memcpy(&p[36], "acsp", 4);
    return p;
}

Bytes Iccp(const Bytes& compressed) {
    Bytes out(3 + compressed.size(), 0);  // the name "P", its zero, method 0
    out[0] = 'P';
    std::copy(compressed.begin(), compressed.end(), out.begin() + 3);
    return fixtures::PngChunk("iCCP", out);
}

Bytes BadCrc(Bytes chunk) {
    chunk.back() ^= 1;
    return chunk;
}

// A 6 x 4 RGB PNG with `extra` chunks after IHDR.
Bytes PngWith(const Bytes& extra) {
    return fixtures::MakePng(6, 4, 8, 2, 0, [](std::uint32_t x, std::uint32_t y, int c) { return (x * 40 + y * 9 + c) & 255; },
                             extra);
}

Bytes Repeated(const Bytes& chunk, int times) {
    Bytes out;
    for (int i = 0; i < times; ++i) Append(out, chunk);
    return out;
}

// The live heap, blocks of their own (mmap) counted too.
std::size_t LiveHeap() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The most the live heap rises above where it was at the file's first read.
std::size_t HeapGrowthDuringDecode(const Bytes& file, kzhost::PictureFile& picture) {
    std::size_t first = 0, most = 0;
    const kzhost::ByteSource source = [&](std::uint64_t offset, std::uint8_t* data, std::size_t size) {
        const std::size_t live = LiveHeap();
        if (first == 0) first = live;
        most = std::max(most, live);
        std::memcpy(data, file.data() + offset, size);
    };
    picture = kzhost::OpenPicture(source, file.size(), {})->Decode({});
    most = std::max(most, LiveHeap());
    return most - first;
}

TEST(MetadataFlood, WarningsAreCountedByKindInTheOrderTheyCame) {
    kzhost::PictureWarnings w;
    w.Add("sRGB", "the PNG chunk sRGB has a wrong length and is left out", "damaged sRGB chunks are left out");
    w.Add("gAMA", "one gAMA", "damaged gAMA chunks are left out");
    EXPECT_TRUE(w.Again("sRGB"));
    EXPECT_FALSE(w.Again("cHRM"));
    w.Add("sRGB", "not kept", "not kept");
    EXPECT_EQ(w.Lines(), (std::vector<std::string>{"3 damaged sRGB chunks are left out", "one gAMA"}));
}

TEST(MetadataFlood, DamagedPngChunksOfAKindAreSaidOnceWithTheirCount) {
    const Bytes profile = Profile(600);
    Bytes broken = fixtures::Zlib(Profile(100000, false));
    broken[broken.size() / 2] ^= 0xFF;  // past the header: never reached
    struct Case {
        const char* what;
        Bytes chunk;
        std::string line;
    };
    const Case cases[] = {
        {"sRGB", BadCrc(fixtures::PngChunk("sRGB", {0})),
         "1000 damaged sRGB chunks are left out; the first has a bad checksum (CRC)"},
        {"gAMA", fixtures::PngChunk("gAMA", {0, 0}), "1000 damaged gAMA chunks are left out; the first has a wrong length"},
        {"cHRM", fixtures::PngChunk("cHRM", Bytes(32, 0xFF)),
         "1000 damaged cHRM chunks are left out; the first gives an impossible chromaticity"},
        {"eXIf", fixtures::PngChunk("eXIf", {'M', 'M', 0, 43}),
         "1000 damaged eXIf chunks are left out; the first holds no EXIF block (no TIFF header)"},
        {"tRNS", BadCrc(fixtures::PngChunk("tRNS", {0, 1, 0, 2, 0, 3})),
         "1000 damaged PNG transparency chunks (tRNS) are left out; the first has a bad checksum (CRC); the picture is "
         "read as opaque"},
        {"iCCP too large", Iccp(fixtures::Zlib(Profile(200, true, 0x7F000000u))),
         "1000 damaged iCCP chunks are left out; the first holds a colour profile of 2130706432 bytes, above the "
         "16777216 that kzhost keeps"},
        // Told by its header, before the damage further on is inflated.
        {"iCCP", Iccp(broken),
         "1000 damaged iCCP chunks are left out; the first holds a damaged colour profile (its header has no profile "
         "signature)"},
    };
    const kzhost::PictureFile sound = fixtures::Decode(PngWith({}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes chunks = Repeated(c.chunk, 1000);
        Append(chunks, fixtures::PngChunk("pHYs", {0, 0, 0, 2, 0, 0, 0, 3, 0}));
        const kzhost::PictureFile read = fixtures::Decode(PngWith(chunks));
        EXPECT_EQ(read.colour.pixels, sound.colour.pixels);
        EXPECT_EQ(read.warnings, std::vector<std::string>{c.line});
        EXPECT_TRUE(read.metadata.density.has_value());  // the rest stays
    }
    // A single one reads as it always has; kinds stay apart, in order.
    const kzhost::PictureFile two = fixtures::Decode(PngWith(Joined(
        {fixtures::PngChunk("gAMA", {0, 0}), Repeated(cases[0].chunk, 2), fixtures::PngChunk("gAMA", {0})})));
    EXPECT_EQ(two.warnings, (std::vector<std::string>{
                                "2 damaged gAMA chunks are left out; the first has a wrong length",
                                "2 damaged sRGB chunks are left out; the first has a bad checksum (CRC)"}));
    const kzhost::PictureFile one = fixtures::Decode(PngWith(Iccp(broken)));
    EXPECT_EQ(one.warnings, std::vector<std::string>{"the PNG chunk iCCP holds a damaged colour profile (its header has "
                                                     "no profile signature) and is left out"});
}

// A file has one profile: after a damaged one, a later iCCP chunk is not
// inflated and not kept; after one with a bad CRC, which is as if it were
// not there, the next counts.
TEST(MetadataFlood, AProfileAfterADamagedOneIsLeftOut) {
    const Bytes sound = Iccp(fixtures::Zlib(Profile(600)));
    const Bytes unsigned_ = Iccp(fixtures::Zlib(Profile(600, false)));
    const kzhost::PictureFile afterDamaged = fixtures::Decode(PngWith(Joined({unsigned_, sound})));
    EXPECT_TRUE(afterDamaged.metadata.iccProfile.empty());
    EXPECT_EQ(afterDamaged.warnings,
              std::vector<std::string>{"2 damaged iCCP chunks are left out; the first holds a damaged colour profile "
                                       "(its header has no profile signature)"});
    const kzhost::PictureFile afterBadCrc = fixtures::Decode(PngWith(Joined({BadCrc(sound), sound})));
    EXPECT_EQ(afterBadCrc.metadata.iccProfile, Profile(600));
    EXPECT_EQ(afterBadCrc.warnings,
              std::vector<std::string>{"the PNG chunk iCCP has a bad checksum (CRC) and is left out"});
}

TEST(MetadataFlood, ManyDamagedPngChunksTakeNoMoreMemoryThanOne) {
    if (mallinfo2().uordblks == 0) GTEST_SKIP() << "the heap is not glibc's (a sanitizer's)";
    Bytes kinds = Joined({BadCrc(fixtures::PngChunk("sRGB", {0})), fixtures::PngChunk("gAMA", {0}),
                          BadCrc(fixtures::PngChunk("tRNS", {0, 1, 0, 2, 0, 3})),
                          Iccp(fixtures::Zlib(Profile(300, false)))});
    kzhost::PictureFile one, many;
    const std::size_t oneGrowth = HeapGrowthDuringDecode(PngWith(kinds), one);
    // 50,000 of each kind, 6 MB of chunks: a line kept for each would take
    // tens of megabytes.
    const std::size_t manyGrowth = HeapGrowthDuringDecode(PngWith(Repeated(kinds, 50000)), many);
    EXPECT_EQ(many.warnings.size(), one.warnings.size());
    EXPECT_EQ(many.colour.pixels, one.colour.pixels);
    EXPECT_LT(manyGrowth, oneGrowth + (64u << 10));
}

// ---- JPEG ----

Bytes JpegWith(const Bytes& segments) {
    Bytes jpeg = fixtures::LibjpegJpeg(fixtures::Asymmetric(16, 8, false, false), 90);
    jpeg.insert(jpeg.begin() + 20, segments.begin(), segments.end());
    return jpeg;
}

Bytes IccSegment(int sequence, int count, const Bytes& part) {
    Bytes payload{'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
    payload.push_back(static_cast<std::uint8_t>(sequence));
    payload.push_back(static_cast<std::uint8_t>(count));
    Append(payload, part);
    return test_bytes::Segment(0xE2, payload);
}

TEST(MetadataFlood, AJpegProfileIsCheckedByItsFirstPartsHeader) {
    const std::string damaged = "the JPEG colour profile (APP2) is damaged (";
    const Bytes filler(60000, 7);
    // Parts of 60,000 bytes up to 255 of them, 15 MB, after a first part
    // whose header gives 600 bytes, or has no signature.
    Bytes longer = IccSegment(1, 255, Profile(600));
    Bytes unsigned_ = IccSegment(1, 255, Profile(600, false));
    for (int i = 2; i <= 255; ++i) {
        Append(longer, IccSegment(i, 255, filler));
        Append(unsigned_, IccSegment(i, 255, filler));
    }
    Append(unsigned_, IccSegment(2, 255, filler));  // which would have been "a part comes twice"
    struct Case {
        const char* what;
        Bytes segments;
        std::string warning;
    };
    const Case cases[] = {
        {"longer than its header", longer, damaged + "its header gives another length) and is left out"},
        {"no signature", unsigned_, damaged + "its header has no profile signature) and is left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kzhost::PictureFile read;
        const std::size_t growth = HeapGrowthDuringDecode(JpegWith(c.segments), read);
        EXPECT_EQ(read.warnings, std::vector<std::string>{c.warning});
        EXPECT_TRUE(read.metadata.iccProfile.empty());
        // The parts after the header's fault are not gathered.
        if (mallinfo2().uordblks != 0) {
            EXPECT_LT(growth, std::size_t{2} << 20);
        }
    }
}

TEST(MetadataFlood, ManyDamagedJpegExifBlocksAreOneWarning) {
    const Bytes noTiff = test_bytes::Segment(0xE1, {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0, 43});
    const kzhost::PictureFile read = fixtures::Decode(JpegWith(Repeated(noTiff, 20000)));
    EXPECT_EQ(read.warnings, std::vector<std::string>{"the JPEG EXIF block (APP1) has no TIFF header and is left out"});
}

// ---- BMP ----

TEST(MetadataFlood, ABmpProfileWithADamagedHeaderIsNotReadOn) {
    kzhost::PictureFile picture = fixtures::Asymmetric(4, 4, false, false);
    picture.metadata.iccProfile = Profile(std::size_t{12} << 20);
    Bytes bmp = fixtures::Encode(picture, kzhost::OutputFormat::Bmp);
    const std::uint8_t signature[] = {'a', 'c', 's', 'p'};
    const auto at = std::search(bmp.begin(), bmp.end(), std::begin(signature), std::end(signature));
    ASSERT_NE(at, bmp.end());
    *at = 'x';
    kzhost::PictureFile read;
    const std::size_t growth = HeapGrowthDuringDecode(bmp, read);
    EXPECT_EQ(read.colour.pixels, picture.colour.pixels);
    EXPECT_EQ(read.warnings, std::vector<std::string>{"the BMP colour profile is damaged (its header has no profile "
                                                      "signature) and is left out"});
    EXPECT_TRUE(read.metadata.iccProfile.empty());
    // The reader's buffer, not the 12 MiB profile.
    if (mallinfo2().uordblks != 0) {
        EXPECT_LT(growth, std::size_t{4} << 20);
    }
}

}  // namespace
