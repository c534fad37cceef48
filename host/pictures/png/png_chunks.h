#pragma once
// A PNG file's chunk list, walked once from the signature on: each chunk's
// length and CRC, the header's fields, the order of the chunks and the
// content of those that kzhost uses. Plain C++.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "host/pictures/byte_reader.h"

namespace kzhost {

struct PngChunk {
    std::uint32_t type;
    const std::uint8_t* data;  // held for IHDR, PLTE and tRNS only, else null
    std::uint32_t length;
    bool crcOk;
    std::uint64_t offset;  // of the data in the file
};

// "IHDR".
std::string PngChunkName(std::uint32_t type);

// The chunks in turn, each one's length checked against the file and its
// CRC computed as its bytes go by; only the chunks whose content the
// picture needs are held.
class PngChunkWalk {
public:
    // `bytes` starts with the PNG signature and outlives the walk.
    explicit PngChunkWalk(ByteReader& bytes) : bytes_(bytes), offset_(8) {}
    // Throws a PictureError at the file's end or at a chunk that the file
    // cuts or that has no valid name; the CRC is left to the caller.
    PngChunk Next();

private:
    ByteReader& bytes_;
    std::uint64_t offset_;
    std::deque<std::vector<std::uint8_t>> held_;  // the data that chunks point to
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
