#pragma once
// One JPEG file decoded by libjpeg-turbo (its libjpeg API), with every
// libjpeg error and every warning that means damage turned into a
// PictureError in kzhost's words, the scans counted and the components
// that they code recorded. Plain C++; libjpeg's types stay in the .cpp.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/pictures/byte_reader.h"
#include "host/pictures/picture_metadata.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

// More scans than any encoder makes: libjpeg's own simple progression
// makes 10, the largest scripts in use a few dozen, and libjpeg-turbo's
// TurboJPEG API refuses more than 500 (TJFLAG_LIMITSCANS) for this very
// reason. Each scan of a progressive file passes over every block of the
// picture, so the limit bounds the work per pixel.
constexpr int kMaxJpegScans = 500;

// The most scans times pixels a file may ask to decode: 16,000 megapixels,
// 22 scans of the largest picture that kzhost's JPEG decoder takes, or 500
// scans of 32 megapixels. Encoders write about 10 scans (libjpeg-turbo's
// progressive mode 10 in colour, 6 in grey), so only a hostile file asks
// more; a decode within it takes seconds, not minutes.
constexpr std::int64_t kMaxJpegScanPixels = 16'000'000'000;

struct JpegHeader {
    std::int64_t width = 0, height = 0;  // as stored, before the orientation
    int components = 0;                  // 1 (grey), 3 (colour) or 4 (CMYK)
    int orientation = 1;                 // EXIF, from a sound APP1 block before the first scan
    std::uint64_t blocks = 0;            // 8 x 8 blocks of every component together
    bool arithmetic = false;             // arithmetic-coded (SOF9, SOF10), else Huffman
    // The colour profile (APP2), the first EXIF block (APP1) and the JFIF
    // density, as stored (the EXIF orientation as the file gives it); what
    // was left out of them, one line each (a damaged EXIF block among them,
    // whose orientation is then not applied).
    PictureMetadata metadata;
    std::vector<std::string> warnings;
};

struct JpegSessionState;

class JpegSession {
public:
    // Reads from `bytes` on from its offset, in its pieces; `bytes` outlives
    // the session, which alone moves it. A ByteSource's exception comes out
    // of any call below as it was thrown.
    explicit JpegSession(ByteReader& bytes);
    ~JpegSession();
    JpegSession(const JpegSession&) = delete;
    JpegSession& operator=(const JpegSession&) = delete;

    // The markers up to the first scan. Throws a PictureError.
    JpegHeader ReadHeader();
    // Counts the scans from the markers, before any is decoded; throws a
    // PictureError when there are more than kMaxJpegScans, or so many that
    // scans times pixels is above kMaxJpegScanPixels. After ReadHeader,
    // before Start.
    void CheckScans();
    // Starts the decode (RGB, or CMYK for 4 components; the DCT and the
    // upsampling that ImageMagick and libvips use). A file of several scans
    // is read to its end here, and refused when a component is never coded.
    void Start();
    // The next `count` rows into `rows`, 3 bytes per pixel (4 for CMYK).
    void ReadRows(std::uint8_t* const* rows, int count);
    // Reads on to the end marker: data missing after the last row is damage,
    // and so is any stray byte before a marker after a scan's data, those
    // libjpeg has taken ahead among them (jpeg_bit_buffer.h).
    void Finish();

private:
    std::unique_ptr<JpegSessionState> state_;
};

}  // namespace kzhost
