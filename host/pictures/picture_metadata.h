#pragma once
// What a picture file carries beside its pixels and kzhost keeps in the
// result: the colour profile, the resolution, PNG's colour chunks and the
// EXIF block. Each reader fills what its format has; each writer puts in
// what its format holds. Plain C++.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kzhost {

// The most bytes of a colour profile and of an EXIF block kept: far above
// any in use (a profile is a few kilobytes to a few megabytes, EXIF at most
// 64 KiB in a JPEG), so a larger one, refused with a warning before its
// memory is taken, is a damaged or hostile file.
constexpr std::size_t kMostProfileBytes = std::size_t{16} << 20;
constexpr std::size_t kMostExifBytes = std::size_t{4} << 20;

// How a resolution is given: pixels per metre, or only the pixels' aspect
// ratio (x to y).
enum class DensityUnit : std::uint8_t { AspectOnly = 0, PerMetre = 1 };

struct PictureDensity {
    std::uint32_t x = 0, y = 0;  // both above 0
    DensityUnit unit = DensityUnit::PerMetre;
    bool operator==(const PictureDensity& other) const {
        return x == other.x && y == other.y && unit == other.unit;
    }
};

// Everything optional: an empty vector or an unset value is "not given".
struct PictureMetadata {
    // A whole ICC profile, its header checked (CheckIccProfile).
    std::vector<std::uint8_t> iccProfile;
    // An EXIF block as a TIFF structure, from its byte-order mark ("II*\0"
    // or "MM\0*") on, sound and without its thumbnail; it says upright
    // where the reader has already turned the picture (exif_block.h).
    std::vector<std::uint8_t> exif;
    std::optional<PictureDensity> density;
    // PNG's sRGB rendering intent (0 to 3), gAMA (the gamma times 100,000)
    // and cHRM (white point, red, green, blue: x, y each, times 100,000).
    std::optional<std::uint8_t> srgbIntent;
    std::optional<std::uint32_t> gamma;
    std::optional<std::array<std::uint32_t, 8>> chromaticities;

    bool operator==(const PictureMetadata& other) const {
        return iccProfile == other.iccProfile && exif == other.exif && density == other.density &&
               srgbIntent == other.srgbIntent && gamma == other.gamma && chromaticities == other.chromaticities;
    }
};

// An ICC profile's header: its length (4 bytes, big-endian) first, the
// 'acsp' signature at byte 36.
constexpr std::size_t kIccHeaderBytes = 128;

// An ICC profile's colour space (its header's bytes 16 to 19).
enum class ProfileSpace { Rgb, Grey, Other };

// Empty when `profile` is a sound profile's bytes (at least its 128-byte
// header, the length that header gives, the 'acsp' signature); else what is
// wrong, in a few words.
std::string CheckIccProfile(const std::uint8_t* profile, std::size_t size);
// The same of a profile's first kIccHeaderBytes alone, before the rest is
// read or inflated: empty when they hold the signature (what the length
// they give allows is the caller's to say).
std::string CheckIccHeader(const std::uint8_t* header);
// Of a profile that CheckIccProfile took.
ProfileSpace ProfileSpaceOf(const std::vector<std::uint8_t>& profile);

// `tiff` starts with a TIFF header (a byte-order mark and 42).
bool IsTiffHeader(const std::uint8_t* tiff, std::size_t size);
// (A block's directories and orientation: exif_block.h.)

// Dots per inch or per centimetre as pixels per metre, rounded.
std::uint32_t PerMetreFromPerInch(std::uint32_t perInch);
std::uint32_t PerMetreFromPerCentimetre(std::uint32_t perCentimetre);

}  // namespace kzhost
