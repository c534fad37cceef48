#pragma once
// The facts of the PNG format that its reader and writer share: the
// signature, the chunk names, the colour types and the row filter types.
#include <cstdint>

namespace kzhost {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A chunk's four-letter name as the big-endian number the file stores.
constexpr std::uint32_t PngChunkType(const char (&name)[5]) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(name[2])) << 8 |
           static_cast<std::uint8_t>(name[3]);
}
constexpr std::uint32_t kPngIhdr = PngChunkType("IHDR");
constexpr std::uint32_t kPngPlte = PngChunkType("PLTE");
constexpr std::uint32_t kPngTrns = PngChunkType("tRNS");
constexpr std::uint32_t kPngIdat = PngChunkType("IDAT");
constexpr std::uint32_t kPngIend = PngChunkType("IEND");

// Bit 5 of the first letter (lower case): a reader may skip the chunk.
constexpr bool PngChunkIsAncillary(std::uint32_t type) { return (type >> 29 & 1) != 0; }

// IHDR's colour type: bit 0 palette, bit 1 colour, bit 2 alpha.
enum PngColourType : std::uint8_t {
    kPngGrey = 0,
    kPngRgb = 2,
    kPngPalette = 3,
    kPngGreyAlpha = 4,
    kPngRgba = 6,
};

// The filter type byte that starts each row (filter method 0).
enum class PngFilterType : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };
constexpr int kPngFilterTypes = 5;

}  // namespace kzhost
