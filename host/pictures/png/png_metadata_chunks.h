#pragma once
// The PNG chunks that carry what kzhost keeps beside the pixels (iCCP,
// sRGB, gAMA, cHRM, pHYs, eXIf): read into a PictureMetadata, each one
// checked and, when damaged, left out with a warning; and written from one.
// Plain C++.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/pictures/picture_metadata.h"
#include "host/pictures/picture_warnings.h"
#include "host/pictures/png/png_format.h"

namespace kzhost {

constexpr std::uint32_t kPngIccp = PngChunkType("iCCP");
constexpr std::uint32_t kPngSrgb = PngChunkType("sRGB");
constexpr std::uint32_t kPngGama = PngChunkType("gAMA");
constexpr std::uint32_t kPngChrm = PngChunkType("cHRM");
constexpr std::uint32_t kPngPhys = PngChunkType("pHYs");
constexpr std::uint32_t kPngExif = PngChunkType("eXIf");

// The most bytes of a chunk of `type` whose content is kept, 0 when its
// content is not kept. A longer one is passed over unread and named as too
// large (ReadPngMetadataChunk, with null data).
std::uint32_t PngMostMetadataBytes(std::uint32_t type);

// What the metadata chunks gave so far.
struct PngMetadataRead {
    PictureMetadata metadata;  // each sound one's content
    // An iCCP chunk was found damaged (not by its CRC): the file's one
    // profile is, and the later iCCP chunks are left out uninflated.
    bool profileDamaged = false;
};

// A chunk of a type that PngMostMetadataBytes keeps, its CRC checked:
// `data` its content, or null when it was too long to be read. `beforeData`:
// no IDAT chunk has come yet (the colour chunks and pHYs count only there).
// The first sound chunk of each type counts; a damaged one is left out,
// counted in `warnings` under its type, which words the first.
void ReadPngMetadataChunk(std::uint32_t type, const std::uint8_t* data, std::uint32_t length, bool beforeData,
                          PngMetadataRead& read, PictureWarnings& warnings);
// A chunk of such a type whose CRC is bad: left out, counted the same way.
void PngChunkWithBadCrc(std::uint32_t type, PictureWarnings& warnings);

// The chunks for `metadata` in a PNG file of colour type `colourType`, in
// the order a PNG file has them after IHDR: iCCP (only a profile of the
// file's colour space: grey for a grey file, RGB for a colour one) or else
// sRGB, then gAMA, cHRM, pHYs, eXIf. `chunk` writes one.
using PngChunkOut = std::function<void(const char* type, const std::uint8_t* data, std::size_t size)>;
void WritePngMetadataChunks(const PictureMetadata& metadata, int colourType, const PngChunkOut& chunk);

}  // namespace kzhost
