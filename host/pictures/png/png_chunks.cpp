/*
 * Steps through a PNG's chunks and gathers what the decode needs in a PngLayout, refusing a broken
 * structure with a PictureError. PngChunkWalk hands out one chunk at a time, and ReadPngHeader
 * must take the first. WalkChunks then runs twice over the same walk and layout, up to the picture
 * data and from there to IEND, so the order checks of the second run rest on what the first one
 * stored. Of the IDAT chunks only the position and the total size are kept.
 */
#include "host/pictures/png/png_chunks.h"

#include <libdeflate.h>

#include <algorithm>

#include "host/pictures/picture_bytes.h"
#include "host/pictures/picture_types.h"
#include "host/pictures/png/png_format.h"
#include "host/pictures/png/png_metadata_chunks.h"
#include "host/pictures/warning_words.h"

namespace kzhost {
namespace {

bool IsLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void RequireCrc(const PngChunk& chunk) {
    if (!chunk.crcOk) throw PictureError(PictureFault::PngChunkBadCrc, {{"chunk", PngChunkName(chunk.type)}});
}

}  // namespace

std::string PngChunkName(std::uint32_t type) {
    std::string name(4, ' ');
    // The highest byte comes first: the shifts are 24, 16, 8 and 0, so 0x49484452 gives "IHDR".
    for (int i = 0; i < 4; ++i) name[static_cast<std::size_t>(i)] = static_cast<char>(type >> (24 - 8 * i));
    return name;
}

// Leaves offset_ alone, which lets PeekType and then Next read the same header. Since a chunk
// passes only when it fits the file whole, offset_ never goes beyond the size and the subtractions
// here cannot wrap.
void PngChunkWalk::ReadHead(std::uint8_t* at) {
    const std::uint64_t size = bytes_.size();
    if (offset_ == size) throw PictureError(PictureFault::PngEndsBeforeIend);
    if (size - offset_ < 8) throw PictureError(PictureFault::PngEndsInChunkHeader);
    bytes_.Seek(offset_);
    bytes_.Read(at, 8);
    const std::uint32_t length = Be32(at);
    const std::uint32_t type = Be32(at + 4);
    // The name is checked before the length, so that the messages below can print it.
    for (int i = 4; i < 8; ++i) {
        if (!IsLetter(at[i])) throw PictureError(PictureFault::PngChunkNameInvalid);
    }
    if (length > 0x7FFFFFFFu) {
        throw PictureError(PictureFault::PngChunkLengthOutOfRange, {{"chunk", PngChunkName(type)}});
    }
    // The data and the 4 bytes of CRC must follow the header: a length of 13 needs 17 bytes more.
    // The sum is made in 64 bits, where it cannot overflow.
    if (size - offset_ - 8 < static_cast<std::uint64_t>(length) + 4) {
        throw PictureError(PictureFault::PngEndsInChunk, {{"chunk", PngChunkName(type)}});
    }
}

std::uint32_t PngChunkWalk::PeekType() {
    std::uint8_t at[8];
    ReadHead(at);
    return Be32(at + 4);
}

PngChunk PngChunkWalk::Next() {
    std::uint8_t at[8];
    ReadHead(at);
    const std::uint32_t length = Be32(at);
    const std::uint32_t type = Be32(at + 4);
    // A chunk's CRC covers its type and its data but not its length field.
    auto computed = static_cast<std::uint32_t>(libdeflate_crc32(0, at + 4, 4));
    const std::uint64_t chunkOffset = offset_;
    const std::uint32_t mostMetadata = PngMostMetadataBytes(type);
    const bool held = ((type == kPngIhdr || type == kPngPlte || type == kPngTrns) && length <= kPngMostHeldBytes) ||
                      (mostMetadata != 0 && length <= mostMetadata);
    // The 12 bytes are length, type and CRC. The step is taken before the early return below; the
    // bytes left unread there do no harm, as ReadHead seeks to offset_ first.
    offset_ += 12 + static_cast<std::uint64_t>(length);
    const std::uint8_t* data = nullptr;
    if (held) {
        // At least one byte, so that a held chunk without data still has a pointer that is not
        // null.
        held_.resize(std::max<std::size_t>(length, 1));
        bytes_.Read(held_.data(), length);
        data = held_.data();
        computed = static_cast<std::uint32_t>(libdeflate_crc32(computed, data, length));
    } else if (PngChunkIsAncillary(type) && type != kPngTrns) {
        // Nothing of it is used, whatever its CRC: passed over unread.
        return PngChunk{type, nullptr, length, true, chunkOffset};
    } else {
        // IDAT and other critical chunks, and a tRNS too long to hold, go through the CRC piece by
        // piece; data stays null.
        for (std::size_t left = length; left > 0;) {
            const std::uint8_t* piece = nullptr;
            const std::size_t n = bytes_.Take(piece, left);
            computed = static_cast<std::uint32_t>(libdeflate_crc32(computed, piece, n));
            left -= n;
        }
    }
    std::uint8_t stored[4];
    bytes_.Read(stored, 4);
    return PngChunk{type, data, length, Be32(stored) == computed, chunkOffset};
}

// Samples per pixel as stored: a palette pixel is one index. The default is RGBA, since
// ReadPngHeader lets no other colour type through.
int PngHeader::channels() const {
    switch (colourType) {
        case kPngGrey: return 1;
        case kPngRgb: return 3;
        case kPngPalette: return 1;
        case kPngGreyAlpha: return 2;
        default: return 4;
    }
}

PngHeader ReadPngHeader(PngChunkWalk& walk) {
    const PngChunk chunk = walk.Next();
    RequireCrc(chunk);
    if (chunk.type != kPngIhdr) throw PictureError(PictureFault::PngHeaderNotFirst);
    // Must come before the fields are read: an IHDR longer than kPngMostHeldBytes has null data.
    if (chunk.length != 13) throw PictureError(PictureFault::PngHeaderWrongLength);
    const std::uint8_t* p = chunk.data;
    PngHeader h{Be32(p), Be32(p + 4), p[8], p[9], p[12]};
    if (h.width == 0 || h.height == 0 || h.width > 0x7FFFFFFFu || h.height > 0x7FFFFFFFu) {
        throw PictureError(PictureFault::PngHeaderImpossibleSize, {{"width", h.width}, {"height", h.height}});
    }
    const int d = h.bitDepth;
    bool valid = false;
    switch (h.colourType) {
        case kPngGrey: valid = d == 1 || d == 2 || d == 4 || d == 8 || d == 16; break;
        case kPngPalette: valid = d == 1 || d == 2 || d == 4 || d == 8; break;
        case kPngRgb: case kPngGreyAlpha: case kPngRgba: valid = d == 8 || d == 16; break;
        default: throw PictureError(PictureFault::PngUnknownColourType, {{"colourType", int{h.colourType}}});
    }
    if (!valid) {
        throw PictureError(PictureFault::PngBitDepthNotAllowed, {{"depth", d}});
    }
    if (p[10] != 0) throw PictureError(PictureFault::PngUnknownCompression);
    if (p[11] != 0) throw PictureError(PictureFault::PngUnknownFilterMethod);
    if (h.interlace > 1) throw PictureError(PictureFault::PngUnknownInterlace);
    return h;
}

namespace {

// The chunks in turn into `layout`, to IEND, or to the picture data when
// `untilData`.
void WalkChunks(PngChunkWalk& walk, PngLayout& layout, PictureWarnings& warnings, bool untilData) {
    const PngHeader& header = layout.header;
    const int colourType = header.colourType;
    for (;;) {
        // Peeking leaves the IDAT or IEND for the second run to read. This return skips the checks
        // after the loop, so a file without picture data is refused only by that run.
        if (untilData) {
            const std::uint32_t type = walk.PeekType();
            if (type == kPngIdat || type == kPngIend) return;
        }
        const PngChunk chunk = walk.Next();
        // Zero can stand for "none yet" because the signature keeps every chunk's offset at 8 or
        // more.
        const bool dataSeen = layout.idatStart != 0;
        if (!chunk.crcOk) {
            // As other readers do: what the picture does not need is left
            // out; what it needs is refused.
            if (!PngChunkIsAncillary(chunk.type)) RequireCrc(chunk);
            // With an alpha channel in the pixels a sound tRNS would be ignored too, so a damaged
            // one is no loss to warn about.
            if (chunk.type == kPngTrns && colourType != kPngGreyAlpha && colourType != kPngRgba) {
                warnings.Add("tRNS", PictureWarningWords(PictureWarning::PngTransparencyLeftOut),
                             PictureWarningWords(PictureWarning::PngTransparenciesLeftOut));
            }
            if (PngMostMetadataBytes(chunk.type) != 0) PngChunkWithBadCrc(chunk.type, warnings);
            continue;
        }
        if (chunk.type == kPngIend) {
            if (chunk.length != 0) throw PictureError(PictureFault::PngEndHoldsData);
            break;
        }
        if (chunk.type == kPngIdat) {
            // Any chunk between two IDAT chunks, even one skipped, splits them.
            if (dataSeen && chunk.offset != layout.idatEnd) {
                throw PictureError(PictureFault::PngDataSplit);
            }
            if (!dataSeen) layout.idatStart = chunk.offset;
            // An IDAT at offset 33 with 100 bytes of data ends at 145, and the next IDAT must
            // start exactly there.
            layout.idatEnd = chunk.offset + 12 + chunk.length;
            layout.idatBytes += chunk.length;
        } else if (chunk.type == kPngIhdr) {
            throw PictureError(PictureFault::PngSecondHeader);
        } else if (chunk.type == kPngPlte) {
            // The palette comes once, before tRNS and IDAT. An empty vector means none was read,
            // which holds because a palette without entries is refused below.
            if (dataSeen || !layout.trns.empty() || !layout.palette.empty()) {
                throw PictureError(PictureFault::PngPaletteOutOfPlace);
            }
            if (colourType == kPngGrey || colourType == kPngGreyAlpha) {
                throw PictureError(PictureFault::PngGreyWithPalette);
            }
            const std::uint32_t entries = chunk.length / 3;
            // A palette picture can have no more entries than its indices reach: at bit depth 2
            // that is 4 entries, 12 bytes. The limit of 256 also keeps the null data of an
            // overlong chunk from being copied.
            if (chunk.length % 3 != 0 || entries == 0 || entries > 256 ||
                (colourType == kPngPalette && entries > (1u << header.bitDepth))) {
                throw PictureError(PictureFault::PngPaletteWrongLength);
            }
            layout.palette.assign(chunk.data, chunk.data + chunk.length);
        } else if (chunk.type == kPngTrns) {
            if (dataSeen || !layout.trns.empty()) {
                throw PictureError(PictureFault::PngTransparencyOutOfPlace);
            }
            if (colourType == kPngGreyAlpha || colourType == kPngRgba) continue;  // alpha is there already
            if (colourType == kPngPalette && layout.palette.empty()) {
                throw PictureError(PictureFault::PngTransparencyBeforePalette);
            }
            // One 16-bit sample for grey, three for RGB: the one colour that is transparent. The 0
            // for a palette is not used.
            const std::uint32_t wanted = colourType == kPngGrey ? 2 : colourType == kPngRgb ? 6 : 0;
            // For a palette tRNS holds one alpha byte per entry and may be shorter than the
            // palette: with 4 entries, up to 4 bytes pass. That is why the palette must be known
            // first.
            if (colourType == kPngPalette ? chunk.length > layout.palette.size() / 3 : chunk.length != wanted) {
                throw PictureError(PictureFault::PngTransparencyWrongLength);
            }
            layout.trns.assign(chunk.data, chunk.data + chunk.length);
        } else if (PngMostMetadataBytes(chunk.type) != 0) {
            // A chunk over its bound comes here with null data and its true length.
            ReadPngMetadataChunk(chunk.type, chunk.data, chunk.length, !dataSeen, layout.metadataRead, warnings);
        } else if (!PngChunkIsAncillary(chunk.type)) {
            throw PictureError(PictureFault::PngUnknownCriticalChunk, {{"chunk", PngChunkName(chunk.type)}});
        }
    }
    // Reached only through IEND, when all chunks have been seen.
    if (layout.idatStart == 0) throw PictureError(PictureFault::PngNoPictureData);
    if (colourType == kPngPalette && layout.palette.empty()) throw PictureError(PictureFault::PngPaletteMissing);
}

}  // namespace

// Needs layout.header filled in already, as the checks depend on colour type and bit depth.
void ReadPngChunksBeforeData(PngChunkWalk& walk, PngLayout& layout, PictureWarnings& warnings) {
    WalkChunks(walk, layout, warnings, true);
}

void ReadPngChunksFromData(PngChunkWalk& walk, PngLayout& layout, PictureWarnings& warnings) {
    WalkChunks(walk, layout, warnings, false);
}

}  // namespace kzhost
