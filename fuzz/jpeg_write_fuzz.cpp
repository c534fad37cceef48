// kzhost's JPEG results on arbitrary small pictures and metadata: a
// picture (grey, or colour that may be grey by chance) of any shape up to
// 24 x 24, any quality, and a colour profile (RGB, grey or another space,
// of up to three APP2 parts), an EXIF block of any bytes (up to a little
// past what a segment holds) and a resolution (per metre or a ratio, any
// values), written by a ResultStream on the caller's thread. libjpeg itself
// must decode the file to the picture's size and its components (one
// exactly when every pixel is grey), and find what the file holds intact:
// the EXIF block in one APP1 when it fits, the profile in numbered APP2
// parts when it fits and is of the file's colour space, and the JFIF
// density that gives the resolution back (1:1 without one); nothing else.
//
// Input: 12 bytes of shape, quality and metadata choices, then the bytes
// that the pixels, the profile and the EXIF block are drawn from.
#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "host/pictures/jpeg/jfif_density.h"
#include "host/pictures/jpeg/jpeg_metadata_segments.h"
#include "host/pictures/picture_codec.h"
#include "host/pictures/result_stream.h"
#include "fuzz/require.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kMostSide = 24;
constexpr std::size_t kHeader = 12;

// `count` bytes: the input's tail over and over, after a byte of its own.
Bytes Drawn(const std::uint8_t* data, std::size_t size, std::size_t count, std::uint8_t salt) {
    Bytes out(count, salt);
    for (std::size_t at = 1; size > 0 && at < count; at += size) {
        std::memcpy(out.data() + at, data, std::min(size, count - at));
    }
    return out;
}

Bytes Profile(std::size_t size, const char* space, const std::uint8_t* data, std::size_t dataSize) {
    Bytes p = Drawn(data, dataSize, std::max<std::size_t>(size, 132), 7);
    for (int i = 0; i < 4; ++i) p[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(p.size() >> (24 - 8 * i));
    std::memcpy(&p[16], space, 4);
    std::memcpy(&p[36], "acsp", 4);
    return p;
}

struct Decoded {
    int width = 0, height = 0, components = 0;
    bool jfif = false;
    int unit = 0, x = 0, y = 0;
    std::vector<std::pair<int, Bytes>> segments;  // APP1 and APP2, in order
};

struct Errors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

extern "C" void FuzzErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<Errors*>(cinfo->err)->jump, 1);
}

// False when libjpeg refuses the file. No object with a destructor lives
// across the jump.
bool DecodeWithLibjpeg(const Bytes& file, Decoded& out, Bytes& rows) {
    jpeg_decompress_struct c;
    Errors errors;
    c.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = FuzzErrorExit;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&c);
        return false;
    }
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_save_markers(&c, JPEG_APP0 + 1, 0xFFFF);
    jpeg_save_markers(&c, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&c, TRUE);
    out.width = static_cast<int>(c.image_width);
    out.height = static_cast<int>(c.image_height);
    out.components = c.num_components;
    out.jfif = c.saw_JFIF_marker != 0;
    out.unit = c.density_unit;
    out.x = c.X_density;
    out.y = c.Y_density;
    for (jpeg_saved_marker_ptr m = c.marker_list; m != nullptr; m = m->next) {
        out.segments.emplace_back(m->marker, Bytes(m->data, m->data + m->data_length));
    }
    jpeg_start_decompress(&c);
    const std::size_t rowBytes = static_cast<std::size_t>(c.output_width) * static_cast<std::size_t>(c.output_components);
    rows.assign(rowBytes * c.output_height, 0);
    while (c.output_scanline < c.output_height) {
        JSAMPROW row = rows.data() + rowBytes * c.output_scanline;
        jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kHeader) return 0;
    const std::uint8_t* h = data;
    data += kHeader;
    size -= kHeader;
    const std::int32_t width = 1 + h[0] % kMostSide, height = 1 + h[1] % kMostSide;
    const bool grey = h[2] & 1;
    const int quality = kzhost::kMinJpegQuality + h[3] % (kzhost::kMaxJpegQuality - kzhost::kMinJpegQuality + 1);

    kzhost::PictureFile picture;
    picture.colour = kzhost::Picture::Blank(width, height);
    const Bytes pixels = Drawn(data, size, picture.colour.pixels.size(), h[4]);
    for (std::size_t i = 0; i < pixels.size(); ++i) picture.colour.pixels[i] = grey ? pixels[i - i % 3] : pixels[i];
    bool allGrey = true;
    for (std::size_t i = 0; i < pixels.size() && allGrey; i += 3) {
        const std::uint8_t* p = &picture.colour.pixels[i];
        allGrey = p[0] == p[1] && p[1] == p[2];
    }

    // The metadata: each piece present or not, its size from the header.
    kzhost::PictureMetadata metadata;
    const int profileKind = h[5] % 4;  // none, RGB, grey, another space
    if (profileKind != 0) {
        static const char* const kSpaces[] = {"RGB ", "GRAY", "CMYK"};
        // Mostly small, as most inputs should be quick; now and then at
        // the bounds of one part, or of three.
        const std::size_t parts[] = {65519, 65520, 140000};
        const std::size_t profileSize = h[6] % 16 < 3 ? parts[h[6] % 16] : 132 + h[7] * 4u;
        metadata.iccProfile = Profile(profileSize, kSpaces[profileKind - 1], data, size);
    }
    if (h[8] % 3 != 0) {
        // Any bytes: the writer copies the block as it is.
        const std::size_t exifSize = h[8] % 16 == 2 ? kzhost::kMostJpegExifBytes - 1 + h[9] % 3 : 1 + h[9];
        metadata.exif = Drawn(data, size, exifSize, 3);
    }
    if (h[10] % 3 != 0) {
        const std::uint32_t x = 1 + (static_cast<std::uint32_t>(h[11]) << (h[10] % 24)) % 0x7FFFFFFF;
        const std::uint32_t y = 1 + (static_cast<std::uint32_t>(h[4] ^ h[11]) << (h[9] % 24)) % 0x7FFFFFFF;
        metadata.density = kzhost::PictureDensity{
            x, y, h[10] % 3 == 1 ? kzhost::DensityUnit::PerMetre : kzhost::DensityUnit::AspectOnly};
    }

    Bytes file;
    kzhost::ResultShape shape;
    shape.format = kzhost::OutputFormat::Jpeg;
    shape.width = width;
    shape.height = height;
    shape.metadata = &metadata;
    shape.jpegQuality = quality;
    kzhost::ResultStreamOptions options;
    options.threads = 1;
    {
        kzhost::ResultStream stream(shape, kzhost::MemorySink(file), nullptr, options);
        for (std::int32_t y = 0; y < height; ++y) {
            std::uint8_t* to = stream.Row(y);
            if (to != nullptr) std::memcpy(to, picture.colour.row(y), picture.colour.rowBytes());
            stream.RowComplete(y);
        }
        stream.Finish();
    }

    Decoded got;
    Bytes rows;
    REQUIRE(DecodeWithLibjpeg(file, got, rows));
    REQUIRE(got.width == width && got.height == height);
    REQUIRE(got.components == (allGrey ? 1 : 3));
    REQUIRE(rows.size() == static_cast<std::size_t>(width) * height * (allGrey ? 1 : 3));

    // The density: the JFIF one that gives the resolution back, or 1:1.
    kzhost::JfifDensity wanted;
    if (metadata.density) {
        if (const auto jfif = kzhost::JfifDensityFor(*metadata.density)) wanted = *jfif;
    }
    REQUIRE(got.jfif);
    REQUIRE(got.unit == static_cast<int>(wanted.unit) && got.x == wanted.x && got.y == wanted.y);

    // The segments: EXIF first, then the profile's parts, nothing else.
    std::size_t next = 0;
    if (!metadata.exif.empty() && kzhost::JpegHoldsExif(metadata.exif)) {
        REQUIRE(next < got.segments.size() && got.segments[next].first == JPEG_APP0 + 1);
        const Bytes& payload = got.segments[next].second;
        REQUIRE(payload.size() == 6 + metadata.exif.size());
        REQUIRE(std::memcmp(payload.data(), kzhost::kJpegExifMark, 6) == 0);
        REQUIRE(std::equal(metadata.exif.begin(), metadata.exif.end(), payload.begin() + 6));
        ++next;
    }
    if (!metadata.iccProfile.empty() && kzhost::JpegHoldsProfile(metadata.iccProfile, allGrey)) {
        Bytes joined;
        const std::size_t count =
            (metadata.iccProfile.size() + kzhost::kMostJpegProfilePartBytes - 1) / kzhost::kMostJpegProfilePartBytes;
        for (std::size_t part = 1; part <= count; ++part, ++next) {
            REQUIRE(next < got.segments.size() && got.segments[next].first == JPEG_APP0 + 2);
            const Bytes& payload = got.segments[next].second;
            REQUIRE(payload.size() > 14 && std::memcmp(payload.data(), kzhost::kJpegProfileMark, 12) == 0);
            REQUIRE(payload[12] == part && payload[13] == count);
            joined.insert(joined.end(), payload.begin() + 14, payload.end());
        }
        REQUIRE(joined == metadata.iccProfile);
    }
    REQUIRE(next == got.segments.size());
    return 0;
}
