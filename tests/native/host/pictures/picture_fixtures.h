#pragma once
// Picture files for the picture tests, built in memory: PNG chunk by chunk
// (any colour type, bit depth and interlace, from one sample function), the
// files of kzhost's own encoders and of stb's, and decodes by stb to
// compare with; JPEG files by libjpeg's encoder.
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "host/pictures/picture_codec.h"
#include "host/pictures/picture_encode.h"
#include "host/pictures/png/png_inflate.h"

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

// 3 bytes per pixel, no two rows or columns alike.
kzhost::PictureFile Asymmetric(int width, int height, bool alpha, bool grey);

Bytes Encode(const kzhost::PictureFile& picture, kzhost::OutputFormat format);
// The file opened and decoded as kzhost does, from memory.
kzhost::PictureFile Decode(const Bytes& file, std::int64_t maxPixels = kzhost::kDefaultMaxPixels);
// The PictureError's message, or "" when the file decodes.
std::string DecodeError(const Bytes& file, std::int64_t maxPixels = kzhost::kDefaultMaxPixels);
// What a PictureError says, as a test compares it: its kind and its
// message's fields by name, apart from the words that the table gives them.
struct Fault {
    kzhost::PictureFault kind;
    std::map<std::string, std::string> fields;
    bool operator==(const Fault& other) const { return kind == other.kind && fields == other.fields; }
};
// The fault and its message, as a failed comparison shows it.
void PrintTo(const Fault& fault, std::ostream* out);
Fault FaultOf(const kzhost::PictureError& error);
// The PictureError's fault, or none when the file decodes.
std::optional<Fault> DecodeFault(const Bytes& file, std::int64_t maxPixels = kzhost::kDefaultMaxPixels);
// The fault of the InflateError that the decode throws; none when it throws
// no InflateError.
std::optional<kzhost::InflateFault> InflateFaultOf(const Bytes& file);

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

// stb's writer and reader, to compare with.
Bytes StbPng(const kzhost::PictureFile& picture);
// RGBA per pixel as stb decodes the file, or empty.
Bytes StbRgba(const Bytes& file, int& width, int& height);

// A JPEG by libjpeg's encoder: grey when `picture.grey`, else the first
// component sampled hSampling x vSampling times as often as the other two;
// baseline, or the scans of `script`; Huffman-coded, or arithmetic-coded.
struct JpegScan {
    std::vector<int> components;
    int ss, se, ah, al;
};
Bytes LibjpegJpeg(const kzhost::PictureFile& picture, int quality, int hSampling = 1, int vSampling = 1,
                  const std::vector<JpegScan>& script = {}, bool arithmetic = false);
// The first `count` scans of a progressive script in which every scan codes
// one coefficient band or one bit of it (count up to 2090).
std::vector<JpegScan> OneBandScans(int count);
// The JPEG's first `scans` scans, then its end marker.
Bytes KeepScans(const Bytes& jpeg, int scans);
// The JPEG's first scan cut after `fraction` of its data, then the end marker.
Bytes CutFirstScan(const Bytes& jpeg, double fraction);
// A file of tests/data, whole; empty when missing.
Bytes ReadTestFile(const std::string& name);

// kzhost's picture as RGBA (alpha 255 when it has none), for comparison.
Bytes Rgba(const kzhost::PictureFile& picture);

}  // namespace fixtures
