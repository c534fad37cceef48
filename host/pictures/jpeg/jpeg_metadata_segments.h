#pragma once
// The marker segments that carry what kzhost keeps into a JPEG result: the
// EXIF block in APP1, the colour profile in APP2 ICC_PROFILE parts; the
// resolution goes into the JFIF segment (jfif_density.h). What does not fit
// a marker segment's 65,533 bytes is left out, and said beforehand
// (result_metadata.h). Plain C++.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/pictures/jpeg/jpeg_writer.h"
#include "host/pictures/picture_metadata.h"

namespace kzhost {

constexpr int kJpegApp1 = 0xE1;
constexpr int kJpegApp2 = 0xE2;
// What starts an APP1 segment of EXIF and an APP2 segment of a profile,
// for the reader and the writer.
constexpr std::uint8_t kJpegExifMark[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint8_t kJpegProfileMark[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
// "Exif", two zeros, then the TIFF structure.
constexpr std::size_t kMostJpegExifBytes = kMostJpegSegmentBytes - 6;
// "ICC_PROFILE", a zero, the part's number and the count of parts (one
// byte each), then the part.
constexpr std::size_t kMostJpegProfilePartBytes = kMostJpegSegmentBytes - 14;
constexpr std::size_t kMostJpegProfileBytes = kMostJpegProfilePartBytes * 255;

// Whether a JPEG file (one component when `grey`) holds them: the EXIF
// block by its size, the profile by its size and colour space (an RGB one
// into a colour file, a grey one into a grey file, as for PNG).
bool JpegHoldsExif(const std::vector<std::uint8_t>& exif);
bool JpegHoldsProfileBytes(const std::vector<std::uint8_t>& profile);
bool JpegHoldsProfile(const std::vector<std::uint8_t>& profile, bool grey);

// What the header of a profile (its first kIccHeaderBytes, from part 1)
// shows wrong before its other parts are gathered: a length above
// kMostProfileBytes or below the header, no signature; null when nothing.
// `declared` is set to the length it gives.
const char* JpegProfileHeaderFault(const std::uint8_t* header, std::size_t& declared);

// The segments for `metadata`, EXIF first as a JPEG has it, each through
// `segment` (marker code, data, size); what the file does not hold is
// passed over.
using JpegSegmentOut = std::function<void(int code, const std::uint8_t* data, std::size_t size)>;
void WriteJpegMetadataSegments(const PictureMetadata& metadata, bool grey, const JpegSegmentOut& segment);

}  // namespace kzhost
