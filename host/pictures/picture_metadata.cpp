#include "host/pictures/picture_metadata.h"

#include <cstring>

#include "host/pictures/picture_bytes.h"

namespace kzhost {
namespace {

constexpr std::uint32_t kOrientationTag = 0x0112;
constexpr std::uint32_t kTiffShort = 3;

// Where the value of the first directory's orientation entry lies (one
// SHORT), 0 when there is none.
std::size_t OrientationValueAt(const std::uint8_t* tiff, std::size_t size) {
    if (!IsTiffHeader(tiff, size) || size < 8) return 0;
    const bool little = tiff[0] == 'I';
    auto u16 = [&](std::uint64_t at) { return little ? Le16(tiff + at) : Be16(tiff + at); };
    auto u32 = [&](std::uint64_t at) { return little ? Le32(tiff + at) : Be32(tiff + at); };
    const std::uint64_t ifd = u32(4);
    if (ifd + 2 > size) return 0;
    const std::uint32_t entries = u16(ifd);
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint64_t entry = ifd + 2 + static_cast<std::uint64_t>(i) * 12;
        if (entry + 12 > size) return 0;
        if (u16(entry) != kOrientationTag) continue;
        if (u16(entry + 2) != kTiffShort || u32(entry + 4) != 1) return 0;
        return static_cast<std::size_t>(entry + 8);
    }
    return 0;
}

}  // namespace

std::string CheckIccHeader(const std::uint8_t* header) {
    if (std::memcmp(header + 36, "acsp", 4) != 0) return "its header has no profile signature";
    return {};
}

std::string CheckIccProfile(const std::uint8_t* profile, std::size_t size) {
    if (size < kIccHeaderBytes) return "it is shorter than a profile's header";
    if (Be32(profile) != size) return "its header gives another length";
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

int ExifOrientation(const std::uint8_t* tiff, std::size_t size) {
    const std::size_t at = OrientationValueAt(tiff, size);
    if (at == 0) return 0;
    const std::uint32_t value = tiff[0] == 'I' ? Le16(tiff + at) : Be16(tiff + at);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
}

void SetExifUpright(std::vector<std::uint8_t>& tiff) {
    const std::size_t at = OrientationValueAt(tiff.data(), tiff.size());
    if (at == 0) return;
    const bool little = tiff[0] == 'I';
    tiff[at] = little ? 1 : 0;
    tiff[at + 1] = little ? 0 : 1;
}

std::uint32_t PerMetreFromPerInch(std::uint32_t perInch) {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(perInch) * 10000 + 127) / 254);
}

std::uint32_t PerMetreFromPerCentimetre(std::uint32_t perCentimetre) { return perCentimetre * 100; }

}  // namespace kzhost
