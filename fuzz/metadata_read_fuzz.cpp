// The metadata readers on arbitrary pieces, set into a file that is sound
// otherwise: the first byte picks the family, the rest is a list of pieces.
// 0, PNG: sRGB, gAMA, cHRM, pHYs, iCCP (raw, or its profile zlib-compressed
// here so that the header checks are reached), eXIf, tRNS and tEXt chunks,
// each repeated, with a bad CRC or not, before or after the picture data.
// 1, JPEG: APP1 and APP2 segments, raw or behind their "Exif" and
// "ICC_PROFILE" marks, repeated. 2, BMP: a V5 header's embedded profile,
// its length field and signature as given or made right.
// The picture always reads (but for a PNG's sound tRNS, which can refuse
// it), with at most one warning per kind; a kept profile and EXIF block are
// sound; what a model of "the first sound one counts, a damaged profile
// ends the search" says is kept, is.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "host/pictures/picture_codec.h"
#include "host/pictures/picture_encode.h"
#include "host/pictures/picture_metadata.h"
#include "fuzz/require.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The input read from the front; what it runs out of reads as zeros.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t Byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    Bytes Take(std::size_t count) {
        count = std::min(count, size);
        Bytes out(data, data + count);
        data += count;
        size -= count;
        return out;
    }
};

void PutBe32(Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

Bytes Zlib(const Bytes& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 1);
    out.resize(size);
    return out;
}

Bytes PngChunk(const char* type, const Bytes& data, bool badCrc) {
    Bytes out;
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    auto crc = static_cast<std::uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(out.size() - 4)));
    if (badCrc) crc ^= 1;
    PutBe32(out, crc);
    return out;
}

kzhost::PictureFile Picture(int width, int height) {
    kzhost::PictureFile p;
    p.colour = kzhost::Picture::Blank(width, height);
    for (std::size_t i = 0; i < p.colour.pixels.size(); ++i) p.colour.pixels[i] = static_cast<std::uint8_t>(i * 37);
    return p;
}

// Decoded, or nothing for a PictureError.
std::optional<kzhost::PictureFile> Decode(const Bytes& file) {
    try {
        return kzhost::OpenPicture(kzhost::MemorySource(file.data(), file.size()), file.size(), {})->Decode({});
    } catch (const kzhost::PictureError&) {
        return std::nullopt;
    }
}

void RequireSound(const kzhost::PictureFile& picture, std::size_t kinds) {
    const kzhost::PictureMetadata& m = picture.metadata;
    REQUIRE(picture.warnings.size() <= kinds);
    for (const std::string& line : picture.warnings) REQUIRE(!line.empty() && line.size() < 400);
    REQUIRE(m.iccProfile.empty() || (m.iccProfile.size() <= kzhost::kMostProfileBytes &&
                                     kzhost::CheckIccProfile(m.iccProfile.data(), m.iccProfile.size()).empty()));
    REQUIRE(m.exif.empty() || kzhost::IsTiffHeader(m.exif.data(), m.exif.size()));
}

void FuzzPng(Input in) {
    static const char* const kTypes[8] = {"sRGB", "gAMA", "cHRM", "pHYs", "iCCP", "eXIf", "tRNS", "tEXt"};
    Bytes before, after;
    bool soundTrns = false;
    // The model: the first iCCP with a sound CRC before the data decides,
    // when it is one compressed here (a raw one is anything).
    bool profileDecided = false, profileKnown = false;
    Bytes expectedProfile;
    std::optional<std::uint8_t> expectedIntent;
    bool intentDecided = false;
    for (int pieces = 0; in.size > 0 && pieces < 64; ++pieces) {
        const std::uint8_t kind = in.Byte();
        const int repeat = 1 + in.Byte() % 8;
        const std::size_t length = in.Byte() | static_cast<std::size_t>(in.Byte() & 3) << 8;
        const char* type = kTypes[kind & 7];
        const bool badCrc = (kind & 8) != 0, compressed = (kind & 16) != 0, late = (kind & 32) != 0;
        const Bytes data = in.Take(length);
        Bytes content = data;
        if ((kind & 7) == 4 && compressed) {
            content = {'P', 0, 0};
            const Bytes z = Zlib(data);
            content.insert(content.end(), z.begin(), z.end());
        }
        if ((kind & 7) == 6 && !badCrc) soundTrns = true;
        if (!badCrc && !late && (kind & 7) == 4 && !profileDecided) {
            profileDecided = true;
            profileKnown = compressed;
            if (compressed && kzhost::CheckIccProfile(data.data(), data.size()).empty()) expectedProfile = data;
        }
        if (!badCrc && !late && (kind & 7) == 0 && !intentDecided && data.size() == 1 && data[0] <= 3) {
            intentDecided = true;
            expectedIntent = data[0];
        }
        const Bytes chunk = PngChunk(type, content, badCrc);
        Bytes& into = late ? after : before;
        for (int i = 0; i < repeat; ++i) into.insert(into.end(), chunk.begin(), chunk.end());
    }
    // A 4 x 2 RGB picture.
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    PutBe32(ihdr, 4);
    PutBe32(ihdr, 2);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    const Bytes head = PngChunk("IHDR", ihdr, false);
    Bytes raw(2 * 13, 0x55);
    raw[0] = raw[13] = 0;  // filter 0
    const Bytes idat = PngChunk("IDAT", Zlib(raw), false);
    const Bytes iend = PngChunk("IEND", {}, false);
    for (const Bytes& part : {head, before, idat, after, iend}) file.insert(file.end(), part.begin(), part.end());
    const std::optional<kzhost::PictureFile> picture = Decode(file);
    if (!picture) {
        REQUIRE(soundTrns);
        return;
    }
    RequireSound(*picture, 7);
    if (profileKnown) REQUIRE(picture->metadata.iccProfile == expectedProfile);
    if (intentDecided) REQUIRE(picture->metadata.srgbIntent == expectedIntent);
}

void FuzzJpeg(Input in) {
    static const Bytes base = kzhost::EncodePictureFile(Picture(8, 8), kzhost::OutputFormat::Jpeg);
    Bytes segments;
    for (int pieces = 0; in.size > 0 && pieces < 64; ++pieces) {
        const std::uint8_t kind = in.Byte();
        const int repeat = 1 + in.Byte() % 8;
        const std::size_t length = in.Byte() | static_cast<std::size_t>(in.Byte() & 7) << 8;
        Bytes payload;
        if (kind & 2) {
            if (kind & 1) {
                payload = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, in.Byte(), in.Byte()};
            } else {
                payload = {'E', 'x', 'i', 'f', 0, 0};
            }
        }
        const Bytes data = in.Take(length);
        payload.insert(payload.end(), data.begin(), data.end());
        const Bytes segment = [&] {
            Bytes s = {0xFF, static_cast<std::uint8_t>(kind & 1 ? 0xE2 : 0xE1),
                       static_cast<std::uint8_t>((payload.size() + 2) >> 8), static_cast<std::uint8_t>(payload.size() + 2)};
            s.insert(s.end(), payload.begin(), payload.end());
            return s;
        }();
        for (int i = 0; i < repeat; ++i) segments.insert(segments.end(), segment.begin(), segment.end());
    }
    // After the start marker and the JFIF segment.
    const std::size_t at = 4 + (static_cast<std::size_t>(base[4]) << 8 | base[5]);
    Bytes file(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(at));
    file.insert(file.end(), segments.begin(), segments.end());
    file.insert(file.end(), base.begin() + static_cast<std::ptrdiff_t>(at), base.end());
    const std::optional<kzhost::PictureFile> picture = Decode(file);
    REQUIRE(picture.has_value());
    RequireSound(*picture, 2);
}

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void FuzzBmp(Input in) {
    const std::uint8_t flags = in.Byte();
    Bytes profile = in.Take(4096);
    if (profile.size() < kzhost::kIccHeaderBytes) profile.resize(kzhost::kIccHeaderBytes, 0);
    // Written by kzhost's own writer as an RGB profile, then given the
    // input's bytes in its place.
    kzhost::PictureFile picture = Picture(2, 2);
    picture.metadata.iccProfile = profile;
    std::memcpy(&picture.metadata.iccProfile[16], "RGB ", 4);
    Bytes file = kzhost::EncodePictureFile(picture, kzhost::OutputFormat::Bmp);
    std::uint8_t* header = &file[14];
    const std::size_t offset = 14 + Le32(header + 112);
    REQUIRE(Le32(header + 116) == profile.size() && offset + profile.size() <= file.size());
    if (flags & 1) {  // the length its header gives made right
        for (int i = 0; i < 4; ++i) profile[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(profile.size() >> (24 - 8 * i));
    }
    if (flags & 2) std::memcpy(&profile[36], "acsp", 4);
    std::memcpy(&file[offset], profile.data(), profile.size());
    std::uint32_t size = static_cast<std::uint32_t>(profile.size());
    if (flags & 4) size = Le32(&profile[4]);  // a length field that lies
    if (flags & 8) PutLe32(header + 112, Le32(&profile[8]));  // a place that lies
    PutLe32(header + 116, size);
    const std::optional<kzhost::PictureFile> read = Decode(file);
    REQUIRE(read.has_value());
    RequireSound(*read, 1);
    REQUIRE(read->colour.pixels == picture.colour.pixels);
    if ((flags & 12) == 0) {
        const bool sound = kzhost::CheckIccProfile(profile.data(), profile.size()).empty();
        REQUIRE(read->metadata.iccProfile == (sound ? profile : Bytes()));
        REQUIRE(read->warnings.size() == (sound ? 0u : 1u));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    Input in{data + 1, size - 1};
    switch (data[0] % 3) {
        case 0: FuzzPng(in); break;
        case 1: FuzzJpeg(in); break;
        default: FuzzBmp(in); break;
    }
    return 0;
}
