#pragma once
// Picture files for the picture tests, built in memory: PNG chunk by chunk
// (any colour type, bit depth and interlace, from one sample function), the
// files of kzhost's own encoders and of stb's, and decodes by stb to
// compare with.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/pictures/picture_codec.h"

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

// 3 bytes per pixel, no two rows or columns alike.
kzhost::PictureFile Asymmetric(int width, int height, bool alpha, bool grey);

Bytes Encode(const kzhost::PictureFile& picture, kzhost::OutputFormat format);
kzhost::PictureFile Decode(const Bytes& file, std::int64_t maxPixels = kzhost::kDefaultMaxPixels);
// The PictureError's message, or "" when the file decodes.
std::string DecodeError(const Bytes& file, std::int64_t maxPixels = kzhost::kDefaultMaxPixels);

// A PNG chunk with its length and CRC.
Bytes PngChunk(const char* type, const Bytes& data);
Bytes PngHeader(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, int interlace = 0);
// Sample c of pixel (x, y), of `bitDepth` bits.
using SampleFn = std::function<std::uint32_t(std::uint32_t x, std::uint32_t y, int c)>;
// The filtered (filter 0) rows of every pass, packed as PNG packs them.
Bytes PngRaw(std::uint32_t width, std::uint32_t height, int bitDepth, int channels, int interlace, const SampleFn& sample);
Bytes Zlib(const Bytes& raw);
// A whole PNG file; `extra` chunks go between IHDR and IDAT.
Bytes MakePng(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType, int interlace,
              const SampleFn& sample, const Bytes& extra = {});
// Chunk `type`'s offset in the file (its length field), or npos.
std::size_t FindChunk(const Bytes& png, const char* type);
// Recomputes the CRC of the chunk at `offset`.
void FixCrc(Bytes& png, std::size_t offset);

// stb's writers and reader, to compare with.
Bytes StbPng(const kzhost::PictureFile& picture);
Bytes StbJpeg(const kzhost::PictureFile& picture, int quality);
// RGBA per pixel as stb decodes the file, or empty.
Bytes StbRgba(const Bytes& file, int& width, int& height);

// kzhost's picture as RGBA (alpha 255 when it has none), for comparison.
Bytes Rgba(const kzhost::PictureFile& picture);

}  // namespace fixtures
