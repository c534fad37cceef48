/*
 * Checks ICC and TIFF headers by the bytes at their fixed places and converts resolutions to
 * pixels per metre. CheckIccProfile settles the length first, then leaves the signature to
 * CheckIccHeader.
 */
#include "host/pictures/picture_metadata.h"

#include <cstring>

#include "host/pictures/picture_bytes.h"
#include "host/pictures/warning_words.h"

namespace kzhost {

// Takes no size, so the caller must hold at least 40 readable bytes.
std::string CheckIccHeader(const std::uint8_t* header) {
    if (std::memcmp(header + 36, "acsp", 4) != 0) return PictureWarningWords(PictureWarning::ProfileNoSignature);
    return {};
}

std::string CheckIccProfile(const std::uint8_t* profile, std::size_t size) {
    if (size < kIccHeaderBytes) return PictureWarningWords(PictureWarning::BmpProfileShortHeader);
    if (Be32(profile) != size) return PictureWarningWords(PictureWarning::ProfileOtherLength);
    return CheckIccHeader(profile);
}

ProfileSpace ProfileSpaceOf(const std::vector<std::uint8_t>& profile) {
    if (profile.size() < kIccHeaderBytes) return ProfileSpace::Other;
    if (std::memcmp(profile.data() + 16, "RGB ", 4) == 0) return ProfileSpace::Rgb;
    if (std::memcmp(profile.data() + 16, "GRAY", 4) == 0) return ProfileSpace::Grey;
    return ProfileSpace::Other;
}

bool IsTiffHeader(const std::uint8_t* tiff, std::size_t size) {
    if (size < 8) return false;
    if (tiff[0] == 'I' && tiff[1] == 'I') return Le16(tiff + 2) == 42;
    if (tiff[0] == 'M' && tiff[1] == 'M') return Be16(tiff + 2) == 42;
    return false;
}

// Multiplies by 10000 / 254 (an inch is 0.0254 m); adding 127, half of 254, rounds to the nearest:
// 72 gives 720127 / 254 = 2835. Above 429496 per inch the product needs the 64 bits.
std::uint32_t PerMetreFromPerInch(std::uint32_t perInch) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(perInch) * 10000 + 127) / 254);
}

std::uint32_t PerMetreFromPerCentimetre(std::uint32_t perCentimetre) { return perCentimetre * 100; }

}  // namespace kzhost
