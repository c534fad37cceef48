#pragma once
// A PNG file's chunk list, walked once from the signature on: each chunk's
// length and CRC, the header's fields, the order of the chunks and the
// content of those that kzhost uses. Plain C++.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kzhost {

struct PngChunk {
    std::uint32_t type;
    const std::uint8_t* data;
    std::uint32_t length;
    bool crcOk;
};

// "IHDR".
std::string PngChunkName(std::uint32_t type);

// The chunks in turn, each one's length checked against the file.
class PngChunkWalk {
public:
    // `data` starts with the PNG signature.
    PngChunkWalk(const std::uint8_t* data, std::size_t size) : data_(data), size_(size), offset_(8) {}
    // Throws a PictureError at the file's end or at a chunk that the file
    // cuts or that has no valid name; the CRC is left to the caller.
    PngChunk Next();

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_;
};

struct PngHeader {
    std::uint32_t width, height;
    int bitDepth, colourType, interlace;
    int channels() const;
};

// The first chunk, which must be a sound IHDR.
PngHeader ReadPngHeader(PngChunkWalk& walk);

// The chunks that the picture needs, checked for order and content.
struct PngLayout {
    PngHeader header;
    std::vector<std::uint8_t> palette;  // RGB triples
    const std::uint8_t* trns = nullptr;
    std::uint32_t trnsLength = 0;
    std::vector<PngChunk> idat;
    std::uint64_t idatBytes = 0;
};

// The chunks after IHDR, to IEND. A damaged critical chunk is an error; a
// damaged ancillary one is skipped, and a damaged tRNS, which would change
// the picture, is named in `warnings`.
PngLayout ReadPngChunks(PngChunkWalk& walk, const PngHeader& header, std::vector<std::string>& warnings);

}  // namespace kzhost
