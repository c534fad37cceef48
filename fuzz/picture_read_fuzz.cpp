// kzhost's picture reading on arbitrary bytes, with a 1-megapixel limit as
// kzhost's --max-pixels would set it: a PictureError or a picture that
// agrees with its header, keeps the invariants (its metadata among them: a
// sound profile and EXIF block within their bounds), and (up to 4,096
// pixels) encodes to a PNG and a BMP that decode back to the same pixels
// and to the metadata that each format holds, and to a JPEG that decodes
// back at the same size (turned as its EXIF says: a PNG's orientation
// passes on), grey when every pixel is, with the metadata that a JPEG
// holds. Small limits keep each
// input cheap, so that a short run goes deep. The seeds hold JPEGs of both
// codings, Huffman and arithmetic.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "host/pictures/exif_block.h"
#include "host/pictures/jpeg/exif_orientation.h"
#include "host/pictures/jpeg/jfif_density.h"
#include "host/pictures/jpeg/jpeg_metadata_segments.h"
#include "host/pictures/picture_codec.h"
#include "host/pictures/picture_encode.h"
#include "host/pictures/picture_metadata.h"
#include "fuzz/require.h"

namespace {

// The encoders' round trip costs seconds per megapixel under the fuzzer's
// instrumentation, and a few bytes of a 1-bit PNG or an RLE BMP make
// megapixels: larger pictures get the decode's checks only.
constexpr std::size_t kRoundTripPixels = 1 << 12;

// What of `m` a PNG file (grey or colour) or a BMP file gives back.
kzhost::PictureMetadata Kept(const kzhost::PictureMetadata& m, kzhost::OutputFormat format, bool grey) {
    kzhost::PictureMetadata kept;
    const kzhost::ProfileSpace space = kzhost::ProfileSpaceOf(m.iccProfile);
    if (format == kzhost::OutputFormat::Png) {
        kept = m;
        if (space != (grey ? kzhost::ProfileSpace::Grey : kzhost::ProfileSpace::Rgb)) kept.iccProfile.clear();
        if (!kept.iccProfile.empty()) kept.srgbIntent.reset();
        return kept;
    }
    if (space == kzhost::ProfileSpace::Rgb) kept.iccProfile = m.iccProfile;
    if (kept.iccProfile.empty()) kept.srgbIntent = m.srgbIntent;
    kept.density = kzhost::PictureDensity{2835, 2835, kzhost::DensityUnit::PerMetre};  // 72 dpi unless given
    if (m.density && m.density->unit == kzhost::DensityUnit::PerMetre) kept.density = m.density;
    return kept;
}

// What of `m` a JPEG file gives back, read (and so turned) again; sets
// `turned` when the reader turns it a quarter.
kzhost::PictureMetadata KeptInJpeg(const kzhost::PictureMetadata& m, bool grey, bool& turned) {
    kzhost::PictureMetadata kept;
    if (kzhost::JpegHoldsProfile(m.iccProfile, grey)) kept.iccProfile = m.iccProfile;
    if (kzhost::JpegHoldsExif(m.exif)) kept.exif = m.exif;
    // None given, or none that JFIF holds: libjpeg's 1:1.
    kept.density = kzhost::PictureDensity{1, 1, kzhost::DensityUnit::AspectOnly};
    if (m.density) {
        if (const auto jfif = kzhost::JfifDensityFor(*m.density)) kept.density = kzhost::DensityOfJfif(jfif->unit, jfif->x, jfif->y);
    }
    // Only a sound block's orientation is applied.
    kzhost::ExifLayout layout;
    int orientation = 1;
    if (!kept.exif.empty() && kzhost::CheckExifBlock(kept.exif.data(), kept.exif.size(), layout) == nullptr) {
        orientation = std::max(1, kzhost::ExifBlockOrientation(kept.exif.data(), layout));
    }
    turned = kzhost::OrientationSwapsSides(orientation);
    kzhost::PrepareExifForResult(kept.exif, orientation);
    if (turned) std::swap(kept.density->x, kept.density->y);
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kzhost::DecodeLimits limits;
    limits.maxPixels = 1'000'000;
    kzhost::PictureFile picture;
    kzhost::PictureInfo info{};
    try {
        const kzhost::PictureReaderPtr reader = kzhost::OpenPicture(kzhost::MemorySource(data, size), size, limits);
        info = reader->Info();
        picture = reader->Decode({});
    } catch (const kzhost::PictureError&) {
        return 0;
    }
    const std::size_t pixels = static_cast<std::size_t>(picture.colour.width) * picture.colour.height;
    REQUIRE(picture.colour.width == info.width && picture.colour.height == info.height);
    REQUIRE(picture.colour.pixels.size() == pixels * 3);
    REQUIRE(picture.alpha.empty() || picture.alpha.size() == pixels);
    if (picture.grey) {
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint8_t* p = &picture.colour.pixels[i * 3];
            REQUIRE(p[0] == p[1] && p[1] == p[2]);
        }
    }
    const kzhost::PictureMetadata& m = picture.metadata;
    REQUIRE(m.iccProfile.empty() ||
            (m.iccProfile.size() <= kzhost::kMostProfileBytes && kzhost::CheckIccProfile(m.iccProfile.data(), m.iccProfile.size()).empty()));
    REQUIRE(m.exif.empty() || (m.exif.size() <= kzhost::kMostExifBytes && kzhost::IsTiffHeader(m.exif.data(), m.exif.size())));
    // A kept EXIF block is sound and has no thumbnail; a JPEG is turned
    // upright, and its EXIF says so (or keeps an orientation of no valid
    // value).
    if (!m.exif.empty()) {
        kzhost::ExifLayout layout;
        REQUIRE(kzhost::CheckExifBlock(m.exif.data(), m.exif.size(), layout) == nullptr && layout.thumbnailIfd == 0);
        if (info.format == kzhost::InputFormat::Jpeg) REQUIRE(kzhost::ExifBlockOrientation(m.exif.data(), layout) <= 1);
    }
    REQUIRE(!m.density || (m.density->x > 0 && m.density->y > 0));
    if (pixels > kRoundTripPixels) return 0;
    // A result whose every pixel is grey is written greyscale, whatever the
    // input (PNG and JPEG read back as grey).
    bool allGrey = true;
    for (std::size_t i = 0; i < pixels && allGrey; ++i) {
        const std::uint8_t* p = &picture.colour.pixels[i * 3];
        allGrey = p[0] == p[1] && p[1] == p[2];
    }
    for (kzhost::OutputFormat format : {kzhost::OutputFormat::Png, kzhost::OutputFormat::Bmp}) {
        const std::vector<std::uint8_t> file = kzhost::EncodePictureFile(picture, format);
        const kzhost::PictureFile back =
            kzhost::OpenPicture(kzhost::MemorySource(file.data(), file.size()), file.size(), limits)->Decode({});
        REQUIRE(back.colour.pixels == picture.colour.pixels);
        REQUIRE(back.alpha == picture.alpha);
        REQUIRE(back.warnings.empty());
        REQUIRE(back.metadata == Kept(m, format, allGrey));
        if (format == kzhost::OutputFormat::Png) REQUIRE(back.grey == allGrey);
    }
    // Lossy: its pixels are near the picture's, which the unit tests hold.
    const std::vector<std::uint8_t> jpeg = kzhost::EncodePictureFile(picture, kzhost::OutputFormat::Jpeg);
    const kzhost::PictureFile back =
        kzhost::OpenPicture(kzhost::MemorySource(jpeg.data(), jpeg.size()), jpeg.size(), limits)->Decode({});
    bool turned = false;
    const kzhost::PictureMetadata kept = KeptInJpeg(m, allGrey, turned);
    REQUIRE(back.colour.width == (turned ? picture.colour.height : picture.colour.width));
    REQUIRE(back.colour.height == (turned ? picture.colour.width : picture.colour.height));
    REQUIRE(back.grey == allGrey && back.alpha.empty());
    REQUIRE(back.warnings.empty());
    REQUIRE(back.metadata == kept);
    return 0;
}
