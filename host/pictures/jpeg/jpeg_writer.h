#pragma once
// A JPEG file written by libjpeg-turbo's encoder as its rows come, top to
// bottom, with none of libjpeg's failures crossing a C++ frame (as the
// decoder's session does: jpeg_session.cpp). Baseline, Huffman-coded with
// the standard tables: optimised tables and progressive scans would make
// libjpeg hold the whole picture's coefficients, more than the picture.
// Plain C++; libjpeg's types stay in the .cpp.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "host/pictures/jpeg/jfif_density.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

// The most pixels a side that a JPEG file holds (libjpeg's limit).
constexpr std::int64_t kMaxJpegSide = 65500;
// The most data of a marker segment: its 65,535-byte length less the
// length's own 2 bytes.
constexpr std::size_t kMostJpegSegmentBytes = 65533;

// Throws a PictureError when a JPEG file cannot hold a picture this size,
// a quality outside kMinJpegQuality to kMaxJpegQuality, a marker segment
// of this many bytes.
void CheckJpegSize(std::int64_t width, std::int64_t height);
void CheckJpegQuality(int quality);
void CheckJpegSegmentSize(std::size_t size);

struct JpegWriterOptions {
    int quality = kDefaultJpegQuality;  // kMinJpegQuality to kMaxJpegQuality
    bool grey = false;                  // one component, 1 byte a pixel; else Y Cb Cr from R, G, B
    // The JFIF segment's density; unset: libjpeg's, a 1:1 ratio alone.
    std::optional<JfifDensity> density;
    // MCUs between restart markers (DRI); 0: none.
    unsigned restartInterval = 0;
};

struct JpegWriterState;

class JpegWriter {
public:
    // Writes the file's start (SOI and the JFIF segment) through `write`,
    // whose exception comes out of any call as it was thrown. Throws a
    // PictureError for a size a JPEG file cannot hold or a quality outside
    // kMinJpegQuality to kMaxJpegQuality.
    JpegWriter(std::int32_t width, std::int32_t height, const JpegWriterOptions& options, const ByteSink& write);
    ~JpegWriter();
    JpegWriter(const JpegWriter&) = delete;
    JpegWriter& operator=(const JpegWriter&) = delete;

    // A marker segment (APPn or COM: EXIF is APP1, an ICC profile APP2
    // ICC_PROFILE chunks) after the file's start, before the first row.
    void Marker(int code, const std::uint8_t* data, std::size_t size);
    // The next `count` rows, one after another: 1 byte a pixel for grey,
    // else R, G, B.
    void Rows(const std::uint8_t* rows, std::size_t count);
    // After the last row: the rest of the file and its end marker.
    void End();
    // After End: another file of the same width and options, `height`
    // rows, through the same `write`; libjpeg's memory and tables are
    // kept, so a strip coder makes no new encoder for each strip.
    void Again(std::int32_t height);

private:
    std::unique_ptr<JpegWriterState> state_;
};

}  // namespace kzhost
