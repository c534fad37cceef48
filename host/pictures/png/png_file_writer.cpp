/*
 * Writes a PNG to a sink as its strips arrive. Picture gathers the zlib stream in pending_, Flush
 * turns that into an IDAT chunk, and everything written passes through Put, which keeps the file
 * offset. Strips must come in picture order, then End once.
 */
#include "host/pictures/png/png_file_writer.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "host/pictures/deflate/deflate_format.h"
#include "host/pictures/picture_bytes.h"
#include "host/pictures/png/png_format.h"

namespace kzhost {
namespace {

constexpr std::size_t kIdatBytes = 1 << 20;

}  // namespace

PngFileWriter::PngFileWriter(std::int64_t width, std::int64_t height, int colourType, const ByteSink& sink)
    : sink_(sink) {
    std::uint8_t header[13];
    PutBe32(header, static_cast<std::uint32_t>(width));
    PutBe32(header + 4, static_cast<std::uint32_t>(height));
    header[8] = 8;
    header[9] = static_cast<std::uint8_t>(colourType);
    // Compression, filter method and interlace: deflate, the standard filters, not interlaced.
    header[10] = header[11] = header[12] = 0;
    Put(kPngSignature, 8);
    Chunk("IHDR", header, sizeof header);
    pending_.reserve(kIdatBytes);
    // This only goes into pending_, so the caller's chunks can still be written ahead of the first
    // IDAT.
    Picture(deflate::kZlibHeader, sizeof deflate::kZlibHeader);
}

void PngFileWriter::Strip(const PngStripCode& strip) {
    Picture(strip.deflate.data(), strip.deflate.size());
    // The combined checksum depends on the strip's length modulo Adler-32's
    // modulus alone: so reduced, it fits the z_off_t that zlib takes, 32
    // bits on Windows (mingw-w64's zlib declares no adler32_combine64, and
    // its z_off64_t is z_off_t).
    const auto length = static_cast<z_off_t>(strip.length % deflate::kAdlerModulus);
    adler_ = static_cast<std::uint32_t>(adler32_combine(adler_, strip.adler, length));
}

// Adds no deflate data, so the last strip must have closed the deflate stream itself. The checksum
// may be split between two IDAT chunks.
void PngFileWriter::End() {
    std::uint8_t check[4];
    PutBe32(check, adler_);
    Picture(check, 4);
    Flush();
    Chunk("IEND", nullptr, 0);
}

void PngFileWriter::Chunk(const char* type, const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[8];
    PutBe32(head, static_cast<std::uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    std::uint32_t crc = libdeflate_crc32(0, type, 4);
    if (size > 0) crc = libdeflate_crc32(crc, data, size);
    std::uint8_t tail[4];
    PutBe32(tail, crc);
    Put(head, 8);
    // Recorded between the two Puts, when fileBytes_ is where the data starts: 41 for an IDAT
    // right after IHDR (8 + 25 + 8).
    if (std::memcmp(type, "IDAT", 4) == 0) written_.push_back({fileBytes_, size});
    if (size > 0) Put(data, size);
    Put(tail, 4);
}

void PngFileWriter::Put(const std::uint8_t* data, std::size_t size) {
    sink_(data, size);
    fileBytes_ += size;
}

// pending_ is never full on entry, so each turn takes something. With 1,048,000 bytes pending,
// 1,000 more fill it with 576, and 424 start the next chunk.
void PngFileWriter::Picture(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const std::size_t take = std::min(size, kIdatBytes - pending_.size());
        pending_.insert(pending_.end(), data, data + take);
        data += take;
        size -= take;
        if (pending_.size() == kIdatBytes) Flush();
    }
}

void PngFileWriter::Flush() {
    if (!pending_.empty()) Chunk("IDAT", pending_.data(), pending_.size());
    pending_.clear();
}

}  // namespace kzhost
