/*
 * Turns the kept EXIF block and colour profile into JPEG marker segments, and holds the tests of
 * what fits in them. WriteJpegMetadataSegments silently passes over what those tests refuse. Each
 * segment is built in one buffer that the next reuses, so `segment` must copy or write the bytes
 * before it returns.
 */
#include "host/pictures/jpeg/jpeg_metadata_segments.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/pictures/picture_bytes.h"
#include "host/pictures/warning_words.h"

namespace kzhost {
bool JpegHoldsExif(const std::vector<std::uint8_t>& exif) { return exif.size() <= kMostJpegExifBytes; }

bool JpegHoldsProfileBytes(const std::vector<std::uint8_t>& profile) {
    return profile.size() <= kMostJpegProfileBytes;
}

bool JpegHoldsProfile(const std::vector<std::uint8_t>& profile, bool grey) {
    return JpegHoldsProfileBytes(profile) && ProfileSpaceOf(profile) == (grey ? ProfileSpace::Grey : ProfileSpace::Rgb);
}

const char* JpegProfileHeaderFault(const std::uint8_t* header, std::size_t& declared) {
    // Set before the checks, so the caller has the length with a fault too.
    declared = Be32(header);
    if (declared > kMostProfileBytes) return PictureWarningWords(PictureWarning::ProfileLargerThanKept);
    if (declared < kIccHeaderBytes) return PictureWarningWords(PictureWarning::ProfileOtherLength);
    if (!CheckIccHeader(header).empty()) return PictureWarningWords(PictureWarning::ProfileNoSignature);
    return nullptr;
}

void WriteJpegMetadataSegments(const PictureMetadata& metadata, bool grey, const JpegSegmentOut& segment) {
    std::vector<std::uint8_t> data;
    if (!metadata.exif.empty() && JpegHoldsExif(metadata.exif)) {
        data.assign(std::begin(kJpegExifMark), std::end(kJpegExifMark));
        data.insert(data.end(), metadata.exif.begin(), metadata.exif.end());
        segment(kJpegApp1, data.data(), data.size());
    }
    const std::vector<std::uint8_t>& profile = metadata.iccProfile;
    if (!profile.empty() && JpegHoldsProfile(profile, grey)) {
        // Rounded up: 70,000 bytes make 2 parts, of 65,519 and 4,481. JpegHoldsProfile has capped
        // the size at 255 full parts, so the part's number and the count each fit their byte
        // below.
        const std::size_t count = (profile.size() + kMostJpegProfilePartBytes - 1) / kMostJpegProfilePartBytes;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t from = i * kMostJpegProfilePartBytes;
            const std::size_t size = std::min(kMostJpegProfilePartBytes, profile.size() - from);
            data.assign(std::begin(kJpegProfileMark), std::end(kJpegProfileMark));
            // Parts count from 1, so the last one's number equals the count.
            data.push_back(static_cast<std::uint8_t>(i + 1));
            data.push_back(static_cast<std::uint8_t>(count));
            data.insert(data.end(), profile.begin() + static_cast<std::ptrdiff_t>(from),
                        profile.begin() + static_cast<std::ptrdiff_t>(from + size));
            segment(kJpegApp2, data.data(), data.size());
        }
    }
}

}  // namespace kzhost
