// kzhost run on pictures that carry a colour profile, a resolution and EXIF,
// as a user's camera and editor files do: the PNG result holds the same
// profile bytes, the same density and the same EXIF (upright once a JPEG is
// turned), a JPEG result them in its JFIF, APP1 and APP2 segments, and a
// BMP result the profile and the density in its V5 header.
// The inputs are stb's files with the chunks and segments put in here; the
// results are read back chunk by chunk, the profile inflated by stb.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "exif_fixtures.h"
#include "metadata_bytes.h"
#include "windows/plugin_module.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string Plugin() { return ProgramFolder() + "KZ_EDGE.dll"; }

using test_bytes::Be32;
using test_bytes::Le32;
using test_bytes::PutBe32;

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

Bytes PngChunk(const char* type, const Bytes& data) {
    Bytes out;
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, Crc32(out.data() + 4, out.size() - 4));
    return out;
}

// A zlib stream of stored (uncompressed) blocks: what any inflater reads.
Bytes StoredZlib(const Bytes& data) {
    Bytes out = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(data.size() - at, 65535);
        out.push_back(at + n == data.size() ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n));
        out.push_back(static_cast<std::uint8_t>(~n >> 8));
        out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < data.size());
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBe32(out, b << 16 | a);
    return out;
}

// An RGB ICC profile of `size` bytes: a header, an empty tag table and
// bytes of its own.
Bytes Profile(std::size_t size) {
    Bytes p(size, 0);
    for (std::size_t i = 132; i < size; ++i) p[i] = static_cast<std::uint8_t>(i * 13 + 5);
    Bytes length;
    PutBe32(length, static_cast<std::uint32_t>(size));
    std::copy(length.begin(), length.end(), p.begin());
    std::memcpy(&p[12], "mntrRGB XYZ ", 12);
    std::memcpy(&p[36], "acsp", 4);
    return p;
}

// A big-endian TIFF structure with the orientation and a resolution unit.
Bytes Exif(int orientation) {
    Bytes t = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 2};
    const Bytes entries = {0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, static_cast<std::uint8_t>(orientation), 0, 0,
                           0x01, 0x28, 0, 3, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0};
    t.insert(t.end(), entries.begin(), entries.end());
    return t;
}

// The content of each chunk `type` of a PNG file, in order.
std::vector<Bytes> Chunks(const Bytes& png, const char* type) {
    std::vector<Bytes> found;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = Be32(&png[at]);
        if (at + 12 + length > png.size()) break;
        if (std::memcmp(&png[at + 4], type, 4) == 0) {
            found.emplace_back(png.begin() + static_cast<std::ptrdiff_t>(at + 8),
                               png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        }
        at += 12 + length;
    }
    return found;
}

// The profile of a PNG file's iCCP chunk, inflated by stb; empty when none.
Bytes PngProfile(const Bytes& png) {
    const std::vector<Bytes> iccp = Chunks(png, "iCCP");
    if (iccp.size() != 1) return {};
    const Bytes& c = iccp[0];
    const std::size_t name = static_cast<std::size_t>(std::find(c.begin(), c.end(), 0) - c.begin());
    if (name + 2 > c.size()) return {};
    int length = 0;
    char* data = stbi_zlib_decode_malloc(reinterpret_cast<const char*>(c.data() + name + 2),
                                         static_cast<int>(c.size() - name - 2), &length);
    if (data == nullptr) return {};
    Bytes out(data, data + length);
    std::free(data);
    return out;
}

using test_bytes::Segment;

Bytes IccSegment(int sequence, int count, const Bytes& profile, std::size_t from, std::size_t to) {
    Bytes payload = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, static_cast<std::uint8_t>(sequence),
                     static_cast<std::uint8_t>(count)};
    payload.insert(payload.end(), profile.begin() + static_cast<std::ptrdiff_t>(from),
                   profile.begin() + static_cast<std::ptrdiff_t>(to));
    return Segment(0xE2, payload);
}

// The PNG input: stb's file with a profile, 300 x 150 dpi and EXIF between
// IHDR and IDAT.
Bytes PngInput(const RgbPicture& picture, const Bytes& profile) {
    Bytes png = EncodePicture(picture, "png");
    Bytes extra;
    for (const Bytes& chunk : {PngChunk("iCCP", [&] {
                                   Bytes c = {'C', 'a', 'm', 'e', 'r', 'a', 0, 0};
                                   const Bytes z = StoredZlib(profile);
                                   c.insert(c.end(), z.begin(), z.end());
                                   return c;
                               }()),
                               PngChunk("pHYs", {0, 0, 0x2E, 0x23, 0, 0, 0x17, 0x12, 1}),
                               PngChunk("eXIf", Exif(1))}) {
        extra.insert(extra.end(), chunk.begin(), chunk.end());
    }
    png.insert(png.begin() + 33, extra.begin(), extra.end());
    return png;
}

TEST(KzhostRunMetadata, PngToPngKeepsTheProfileTheDensityAndExif) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    const RgbPicture picture = FixturePicture();
    const Bytes profile = Profile(70000);
    const std::string in = folder / "in.png", out = folder / "out.png";
    WriteBytes(in, PngInput(picture, profile));
    const KzhostOutcome outcome = RunKzhost({"run", Plugin(), in, out, "--settings-dir", folder.Path()});
    ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
    EXPECT_EQ(outcome.err.find("warning"), std::string::npos) << outcome.err;
    const Bytes written = ReadBytes(out);
    EXPECT_EQ(PngProfile(written), profile);
    EXPECT_EQ(Chunks(written, "pHYs"), std::vector<Bytes>{Bytes({0, 0, 0x2E, 0x23, 0, 0, 0x17, 0x12, 1})});
    EXPECT_EQ(Chunks(written, "eXIf"), std::vector<Bytes>{Exif(1)});
    EXPECT_EQ(DecodePictureFile(out), ExpectedContour(picture, 0, false));
}

// The JPEG input: stb's file at 300 x 150 dpi with EXIF (orientation 6, to
// be turned a quarter) and the profile in two APP2 segments.
Bytes JpegInput(const RgbPicture& picture, const Bytes& profile) {
    Bytes jpeg = EncodePicture(picture, "jpg");
    EXPECT_EQ(std::memcmp(&jpeg[6], "JFIF", 5), 0);
    const Bytes density = {1, 0x01, 0x2C, 0x00, 0x96};  // 300 x 150 dots per inch
    std::copy(density.begin(), density.end(), jpeg.begin() + 13);
    Bytes segments = Segment(0xE1, [] {
        Bytes p = {'E', 'x', 'i', 'f', 0, 0};
        const Bytes t = Exif(6);
        p.insert(p.end(), t.begin(), t.end());
        return p;
    }());
    for (const Bytes& s : {IccSegment(1, 2, profile, 0, 60000), IccSegment(2, 2, profile, 60000, profile.size())}) {
        segments.insert(segments.end(), s.begin(), s.end());
    }
    jpeg.insert(jpeg.begin() + 20, segments.begin(), segments.end());
    return jpeg;
}

// The payload of each segment `marker` of a JPEG file before its first
// scan, in order.
std::vector<Bytes> JpegSegments(const Bytes& jpeg, std::uint8_t marker) {
    std::vector<Bytes> found;
    for (std::size_t at = 2; at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA;) {
        const std::size_t length = static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (length < 2 || at + 2 + length > jpeg.size()) break;
        if (jpeg[at + 1] == marker) {
            found.emplace_back(jpeg.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               jpeg.begin() + static_cast<std::ptrdiff_t>(at + 2 + length));
        }
        at += 2 + length;
    }
    return found;
}

TEST(KzhostRunMetadata, JpegToPngKeepsThemAndItsExifSaysUpright) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    const RgbPicture picture = FixturePicture();
    const Bytes profile = Profile(70000);  // two APP2 segments
    const std::string in = folder / "in.jpg", out = folder / "out.png";
    WriteBytes(in, JpegInput(picture, profile));
    const KzhostOutcome outcome = RunKzhost({"run", Plugin(), in, out, "--settings-dir", folder.Path()});
    ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
    EXPECT_EQ(outcome.err.find("warning"), std::string::npos) << outcome.err;
    const Bytes written = ReadBytes(out);
    EXPECT_EQ(PngProfile(written), profile);
    // Turned a quarter (orientation 6): 150 x 300 dpi, as pixels per metre.
    EXPECT_EQ(Chunks(written, "pHYs"), std::vector<Bytes>{Bytes({0, 0, 0x17, 0x12, 0, 0, 0x2E, 0x23, 1})});
    EXPECT_EQ(Chunks(written, "eXIf"), std::vector<Bytes>{Exif(1)});
    const RgbPicture result = DecodePictureFile(out);
    EXPECT_EQ(result.width, picture.height);
    EXPECT_EQ(result.height, picture.width);
}

// A photo's EXIF (orientation 6, 300 x 72 dpi, 640 x 480 pixels and a
// thumbnail): the result's says upright, 72 x 300 dpi as its JFIF density
// does, 480 x 640 pixels, and has no thumbnail.
TEST(KzhostRunMetadata, ATurnedJpegsExifAgreesWithTheResult) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    const RgbPicture picture = FixturePicture();
    Bytes jpeg = EncodePicture(picture, "jpg");
    const Bytes density = {1, 0x01, 0x2C, 0x00, 72};  // 300 x 72 dots per inch
    std::copy(density.begin(), density.end(), jpeg.begin() + 13);
    exif_fixtures::Tiff photo = exif_fixtures::Photo(false, 6, true, true);
    Bytes payload = {'E', 'x', 'i', 'f', 0, 0};
    const Bytes block = photo.Build();
    payload.insert(payload.end(), block.begin(), block.end());
    const Bytes segment = Segment(0xE1, payload);
    jpeg.insert(jpeg.begin() + 20, segment.begin(), segment.end());
    const std::string in = folder / "in.jpg", out = folder / "out.jpg";
    WriteBytes(in, jpeg);
    const KzhostOutcome outcome = RunKzhost({"run", Plugin(), in, out, "--settings-dir", folder.Path()});
    ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
    EXPECT_EQ(outcome.err.find("warning"), std::string::npos) << outcome.err;
    const Bytes written = ReadBytes(out);
    const std::vector<Bytes> jfif = JpegSegments(written, 0xE0);
    ASSERT_EQ(jfif.size(), 1u);
    ASSERT_GE(jfif[0].size(), 12u);
    EXPECT_EQ(Bytes(jfif[0].begin() + 7, jfif[0].begin() + 12), Bytes({1, 0, 72, 0x01, 0x2C}));
    const std::vector<Bytes> app1 = JpegSegments(written, 0xE1);
    ASSERT_EQ(app1.size(), 1u);
    const Bytes exif(app1[0].begin() + 6, app1[0].end());
    EXPECT_EQ(exif_fixtures::Find(exif, false, 0x0112)->value, 1u);
    EXPECT_EQ(exif_fixtures::Find(exif, false, 0x011A)->value, 72u);
    EXPECT_EQ(exif_fixtures::Find(exif, false, 0x011B)->value, 300u);
    EXPECT_EQ(exif_fixtures::Find(exif, true, 0xA002)->value, 480u);
    EXPECT_EQ(exif_fixtures::Find(exif, true, 0xA003)->value, 640u);
    EXPECT_EQ(exif_fixtures::NextOfIfd0(exif), 0u);
    EXPECT_EQ(exif.size(), photo.ifd1At);  // the thumbnail, at the block's end, cut off
    const RgbPicture result = DecodePictureFile(out);
    EXPECT_EQ(result.width, picture.height);
}

TEST(KzhostRunMetadata, JpegToJpegKeepsThemInItsOwnSegments) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    const RgbPicture picture = FixturePicture();
    const Bytes profile = Profile(70000);
    const std::string in = folder / "in.jpg", out = folder / "out.jpg";
    WriteBytes(in, JpegInput(picture, profile));
    const KzhostOutcome outcome = RunKzhost({"run", Plugin(), in, out, "--settings-dir", folder.Path()});
    ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
    EXPECT_EQ(outcome.err.find("warning"), std::string::npos) << outcome.err;
    const Bytes written = ReadBytes(out);
    // JFIF: dots per inch again, 150 x 300 once turned.
    const std::vector<Bytes> jfif = JpegSegments(written, 0xE0);
    ASSERT_EQ(jfif.size(), 1u);
    ASSERT_GE(jfif[0].size(), 12u);
    EXPECT_EQ(Bytes(jfif[0].begin() + 7, jfif[0].begin() + 12), Bytes({1, 0, 150, 0x01, 0x2C}));
    Bytes exif = {'E', 'x', 'i', 'f', 0, 0};
    const Bytes upright = Exif(1);
    exif.insert(exif.end(), upright.begin(), upright.end());
    EXPECT_EQ(JpegSegments(written, 0xE1), std::vector<Bytes>{exif});
    // The profile in parts of at most 65,519 bytes, numbered, joined here.
    const std::vector<Bytes> parts = JpegSegments(written, 0xE2);
    ASSERT_EQ(parts.size(), 2u);
    Bytes joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        ASSERT_GT(parts[i].size(), 14u);
        EXPECT_EQ(std::memcmp(parts[i].data(), "ICC_PROFILE", 12), 0);
        EXPECT_EQ(parts[i][12], i + 1);
        EXPECT_EQ(parts[i][13], 2);
        joined.insert(joined.end(), parts[i].begin() + 14, parts[i].end());
    }
    EXPECT_EQ(parts[0].size(), 14u + 65519u);
    EXPECT_EQ(joined, profile);
    const RgbPicture result = DecodePictureFile(out);  // stb, which turns nothing: upright as written
    EXPECT_EQ(result.width, picture.height);
    EXPECT_EQ(result.height, picture.width);
}

TEST(KzhostRunMetadata, PngToBmpCarriesTheProfileInAV5Header) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    const RgbPicture picture = FixturePicture();
    const Bytes profile = Profile(3000);
    const std::string in = folder / "in.png", out = folder / "out.bmp";
    WriteBytes(in, PngInput(picture, profile));
    const KzhostOutcome outcome = RunKzhost({"run", Plugin(), in, out, "--settings-dir", folder.Path()});
    ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
    const Bytes bmp = ReadBytes(out);
    ASSERT_GT(bmp.size(), 14u + 124u);
    const std::uint8_t* h = &bmp[14];
    EXPECT_EQ(Le32(h), 124u);
    EXPECT_EQ(Le32(h + 24), 11811u);
    EXPECT_EQ(Le32(h + 28), 5906u);
    EXPECT_EQ(std::memcmp(h + 56, "DEBM", 4), 0);  // 'MBED'
    const std::size_t at = 14 + Le32(h + 112);
    ASSERT_EQ(Le32(h + 116), profile.size());
    ASSERT_LE(at + profile.size(), bmp.size());
    EXPECT_EQ(Bytes(bmp.begin() + static_cast<std::ptrdiff_t>(at), bmp.begin() + static_cast<std::ptrdiff_t>(at + profile.size())),
              profile);
    EXPECT_EQ(DecodePictureFile(out), ExpectedContour(picture, 0, false));
}

}  // namespace
