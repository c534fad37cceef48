/*
 * Builds picture files in memory and reads pictures back in several ways, so that tests can
 * compare them. A PNG is put together from one sample function: the rows are packed pass by pass,
 * compressed by zlib and wrapped in chunks that each get a length and a CRC. The decode helpers
 * all go through Decode and differ in how they turn its exceptions into plain values. stb serves
 * as a second, independent writer and reader, and Rgba brings kzhost's pictures into the four-byte
 * layout that stb's results have.
 */
#include "native/host/pictures/picture_fixtures.h"

#include <zlib.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>
#include <stdexcept>

namespace fixtures {
namespace {

// The write callback for stb, with the output vector as its context. It appends, so the result is
// whole however many pieces stb hands over.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

void AppendBe32(Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

}  // namespace

kzhost::PictureFile Asymmetric(int width, int height, bool alpha, bool grey) {
    kzhost::PictureFile p;
    p.colour = kzhost::Picture::Blank(width, height);
    p.grey = grey;
    // A fixed non-zero seed for a xorshift generator: the same arguments give the same picture
    // each time, while a state of 0 would stay 0 for good.
    std::uint32_t state = 2463534242u;
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Smooth enough to compress, uneven enough to tell rows apart.
        const auto x = static_cast<int>(i % static_cast<std::size_t>(width)), y = static_cast<int>(i / static_cast<std::size_t>(width));
        // The sum wraps at 256 and carries 0 to 15 of noise: pixel (1, 2) gets 7 + 12 = 19 plus
        // the noise.
        const auto base = static_cast<std::uint8_t>(x * 7 + y * y * 3 + (state & 15));
        for (int c = 0; c < 3; ++c) {
            // Grey pixels repeat one value three times. Colour ones shift each channel by 71 and
            // add three random bits of its own, so that swapped channels show.
            p.colour.pixels[i * 3 + static_cast<std::size_t>(c)] = grey ? base : static_cast<std::uint8_t>(base + c * 71 + (state >> (8 + c * 4) & 7));
        }
        if (alpha) p.alpha.push_back(static_cast<std::uint8_t>(x * 13 + y * 29));
    }
    return p;
}

Bytes Encode(const kzhost::PictureFile& picture, kzhost::OutputFormat format) {
    return kzhost::EncodePictureFile(picture, format);
}

kzhost::PictureFile Decode(const Bytes& file, std::int64_t maxPixels) {
    kzhost::DecodeLimits limits;
    limits.maxPixels = maxPixels;
    return kzhost::OpenPicture(kzhost::MemorySource(file.data(), file.size()), file.size(), limits)->Decode({});
}

// Only a PictureError becomes text; another exception type passes through to the test.
std::string DecodeError(const Bytes& file, std::int64_t maxPixels) {
    try {
        Decode(file, maxPixels);
    } catch (const kzhost::PictureError& error) {
        return error.what();
    }
    return "";
}

void PrintTo(const Fault& fault, std::ostream* out) {
    kzhost::FaultFields fields;
    // The names refer to the map's own keys, so the pointers from c_str() stay valid after the
    // loop, when the message is made.
    for (const auto& [name, value] : fault.fields) fields.emplace_back(name.c_str(), value);
    *out << "kind " << static_cast<int>(fault.kind) << " (\"" << kzhost::PictureFaultText(fault.kind, fields) << "\")";
}

Fault FaultOf(const kzhost::PictureError& error) {
    Fault fault{error.kind(), {}};
    // Fields are keyed by name: if one came twice, the later value would replace the earlier.
    for (const kzhost::FaultField& field : error.fields()) fault.fields[field.name] = field.value;
    return fault;
}

std::optional<Fault> DecodeFault(const Bytes& file, std::int64_t maxPixels) {
    try {
        Decode(file, maxPixels);
    } catch (const kzhost::PictureError& error) {
        return FaultOf(error);
    }
    return std::nullopt;
}

std::optional<kzhost::InflateFault> InflateFaultOf(const Bytes& file) {
    // No value has two meanings here: the file decoded, or it failed with a PictureError that is
    // not an InflateError.
    try {
        Decode(file);
    } catch (const kzhost::InflateError& error) {
        return error.fault();
    } catch (const kzhost::PictureError&) {
    }
    return std::nullopt;
}

// `type` must point to at least four characters; exactly four are copied. Empty data gives a chunk
// of 12 bytes.
Bytes PngChunk(const char* type, const Bytes& data) {
    Bytes out;
    out.reserve(12 + data.size());
    AppendBe32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data but not the length field, hence the start at byte 4 and
    // the 4 added to the size.
    AppendBe32(out, static_cast<std::uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(data.size() + 4))));
    return out;
}

// Nothing is checked, so a test can also make a header that PNG forbids. The 13 bytes of content
// make a chunk of 25.
Bytes PngHeader(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, int interlace) {
    Bytes data;
    AppendBe32(data, width);
    AppendBe32(data, height);
    data.push_back(static_cast<std::uint8_t>(bitDepth));
    data.push_back(static_cast<std::uint8_t>(colourType));
    // The compression and filter methods, for which PNG defines only 0.
    data.push_back(0);
    data.push_back(0);
    data.push_back(static_cast<std::uint8_t>(interlace));
    return PngChunk("IHDR", data);
}

Bytes PngRaw(std::uint32_t width, std::uint32_t height, int bitDepth, int channels, int interlace, const SampleFn& sample) {
    struct Pass { std::uint32_t x0, y0, dx, dy; };
    // Each pass gives its first column and row and its steps. Interlaced files use the seven Adam7
    // passes; others take one pass over every pixel.
    const std::vector<Pass> passes = interlace ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                                   {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                               : std::vector<Pass>{{0, 0, 1, 1}};
    Bytes raw;
    for (const Pass& pass : passes) {
        for (std::uint32_t y = pass.y0; y < height; y += pass.dy) {
            // A pass without columns writes no rows, not even filter bytes: at width 4 the second
            // pass, which starts at column 4, is left out.
            if (pass.x0 >= width) break;
            raw.push_back(0);
            std::uint32_t bits = 0, used = 0;
            for (std::uint32_t x = pass.x0; x < width; x += pass.dx) {
                for (int c = 0; c < channels; ++c) {
                    const std::uint32_t v = sample(x, y, c);
                    if (bitDepth == 16) {
                        raw.push_back(static_cast<std::uint8_t>(v >> 8));
                        raw.push_back(static_cast<std::uint8_t>(v));
                    } else {
                        // Samples are packed from the high bit down and are not masked, so each
                        // must fit in bitDepth bits. At depth 2 the samples 1, 2, 3, 0 give 0x6C.
                        bits = bits << bitDepth | v;
                        used += static_cast<std::uint32_t>(bitDepth);
                        if (used == 8) {
                            raw.push_back(static_cast<std::uint8_t>(bits));
                            bits = used = 0;
                        }
                    }
                }
            }
            // A row ends on a whole byte, padded with zero bits: three 1-bit samples 1, 0, 1 give
            // 5 << 5 = 0xA0.
            if (used > 0) raw.push_back(static_cast<std::uint8_t>(bits << (8 - used)));
        }
    }
    return raw;
}

Bytes Zlib(const Bytes& raw) {
    // `size` goes in as the room available and comes back as the length used, to which the buffer
    // is then cut.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) throw std::runtime_error("compress2");
    out.resize(size);
    return out;
}

Bytes MakePng(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, int interlace,
              const SampleFn& sample, const Bytes& extra) {
    // Samples per pixel, indexed by colour type, which must be 0 to 6. Types 1 and 5 do not exist
    // in PNG and hold 0.
    static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const Bytes header = PngHeader(width, height, bitDepth, colourType, interlace);
    png.insert(png.end(), header.begin(), header.end());
    // Copied as given, so the caller must pass whole chunks and may pass damaged ones on purpose.
    png.insert(png.end(), extra.begin(), extra.end());
    const Bytes idat = PngChunk("IDAT", Zlib(PngRaw(width, height, bitDepth, kChannels[colourType], interlace, sample)));
    png.insert(png.end(), idat.begin(), idat.end());
    const Bytes end = PngChunk("IEND", {});
    png.insert(png.end(), end.begin(), end.end());
    return png;
}

std::size_t FindChunk(const Bytes& png, const char* type) {
    for (std::size_t at = 8; at + 8 <= png.size();) {
        if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
        // The step is 12 bytes of framing plus the content: from IHDR at 8, with length 13, the
        // next chunk is at 33.
        const std::size_t length = static_cast<std::size_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
        at += 12 + length;
    }
    return std::string::npos;
}

// For a chunk whose content was changed in place. Its stored length is believed, so it must still
// fit the file.
void FixCrc(Bytes& png, std::size_t offset) {
    const std::size_t length = static_cast<std::size_t>(png[offset]) << 24 | png[offset + 1] << 16 | png[offset + 2] << 8 | png[offset + 3];
    const auto crc = static_cast<std::uint32_t>(crc32(0, &png[offset + 4], static_cast<uInt>(length + 4)));
    for (int i = 0; i < 4; ++i) png[offset + 8 + length + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

Bytes StbPng(const kzhost::PictureFile& picture) {
    Bytes out;
    const Bytes rgba = Rgba(picture);
    stbi_write_png_to_func(AppendBytes, &out, picture.colour.width, picture.colour.height, 4, rgba.data(), picture.colour.width * 4);
    return out;
}

Bytes StbRgba(const Bytes& file, int& width, int& height) {
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4);
    // An empty result means that stb could not read the file; width and height then say nothing of
    // a picture.
    if (pixels == nullptr) return {};
    Bytes out(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    // The pixels belong to stb and are released only after the copy above.
    stbi_image_free(pixels);
    return out;
}

Bytes Rgba(const kzhost::PictureFile& picture) {
    Bytes out;
    const std::size_t pixels = picture.colour.pixels.size() / 3;
    for (std::size_t i = 0; i < pixels; ++i) {
        out.insert(out.end(), &picture.colour.pixels[i * 3], &picture.colour.pixels[i * 3] + 3);
        out.push_back(picture.alpha.empty() ? 255 : picture.alpha[i]);
    }
    return out;
}

}  // namespace fixtures
