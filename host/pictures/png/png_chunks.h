#pragma once
// A PNG file's chunk list, walked once from the signature on: each chunk's
// length and CRC, the header's fields, the order of the chunks and the
// content of those that kzhost uses. What the walk keeps is of fixed size,
// however the file is chunked: the picture data is one run of IDAT chunks,
// kept as where it starts and ends. Plain C++.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/pictures/byte_reader.h"
#include "host/pictures/picture_warnings.h"
#include "host/pictures/png/png_metadata_chunks.h"

namespace kzhost {

// The most bytes a chunk whose content kzhost uses can hold: a palette of
// 256 entries (IHDR holds 13, tRNS at most 256). A longer one is refused by
// its length, so its bytes are never held.
constexpr std::uint32_t kPngMostHeldBytes = 256 * 3;

struct PngChunk {
    std::uint32_t type;
    // The data of IHDR, PLTE and tRNS of at most kPngMostHeldBytes, and of
    // a metadata chunk within its bound (png_metadata_chunks.h), else null;
    // valid until the walk's next chunk.
    const std::uint8_t* data;
    std::uint32_t length;
    // Another ancillary chunk other than tRNS is passed over unread, nothing
    // of it being used: its CRC is not computed, and crcOk is true.
    bool crcOk;
    std::uint64_t offset;  // of the chunk's length field in the file
};

// "IHDR".
std::string PngChunkName(std::uint32_t type);

// The chunks in turn, each one's length checked against the file and its
// CRC computed as its bytes go by; only the content of the chunk just read
// is held, and only when the picture needs it.
class PngChunkWalk {
public:
    // `bytes` starts with the PNG signature and outlives the walk.
    explicit PngChunkWalk(ByteReader& bytes) : bytes_(bytes), offset_(8) {}
    // Throws a PictureError at the file's end or at a chunk that the file
    // cuts or that has no valid name; the CRC is left to the caller.
    PngChunk Next();
    // The next chunk's type, its header checked as Next checks it; the walk
    // stays where it is.
    std::uint32_t PeekType();

private:
    // The header (length, type) of the chunk at offset_, checked, into `at`.
    void ReadHead(std::uint8_t* at);

    ByteReader& bytes_;
    std::uint64_t offset_;
    std::vector<std::uint8_t> held_;  // the data that the last chunk points to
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
    std::vector<std::uint8_t> trns;     // empty when the file has no transparency chunk
    // The picture data: IDAT chunks one after another, from the length
    // field of the first (0 before it is reached) to the end of the last,
    // holding idatBytes of data together.
    std::uint64_t idatStart = 0, idatEnd = 0;
    std::uint64_t idatBytes = 0;
    // What the metadata chunks carry, each sound one's content.
    PngMetadataRead metadataRead;
};

// The chunks after IHDR up to the picture data (the first IDAT, or IEND),
// which holds all that tells the picture's kind: its palette and its
// transparency. A damaged critical chunk is an error; a damaged ancillary
// one is skipped, and a damaged tRNS, which would change the picture, or a
// damaged metadata chunk is counted in `warnings`, by its type: however
// many there are, what is held stays the same.
void ReadPngChunksBeforeData(PngChunkWalk& walk, PngLayout& layout, PictureWarnings& warnings);
// The rest, from where ReadPngChunksBeforeData stopped to IEND, with the
// same checks.
void ReadPngChunksFromData(PngChunkWalk& walk, PngLayout& layout, PictureWarnings& warnings);

}  // namespace kzhost
