// The metadata chunks written, after IHDR and before the picture data.
#include <libdeflate.h>

#include <cstring>

#include "host/pictures/deflate/zlib_owners.h"
#include "host/pictures/picture_bytes.h"
#include "host/pictures/png/png_metadata_chunks.h"

namespace kzhost {
namespace {

constexpr char kProfileName[] = "ICC Profile";
constexpr int kProfileLevel = 9;  // a profile is small: its size matters more than the time

// The profile's iCCP content: its name, a zero, method 0, the zlib stream.
// Empty when it could not be compressed (no memory): then it is left out.
std::vector<std::uint8_t> ProfileChunk(const std::vector<std::uint8_t>& profile) {
    const UniqueCompressor compressor(libdeflate_alloc_compressor(kProfileLevel));
    if (!compressor) return {};
    const std::size_t head = sizeof kProfileName + 1;  // the name's zero and the method
    std::vector<std::uint8_t> out(head + libdeflate_zlib_compress_bound(compressor.get(), profile.size()));
    std::memcpy(out.data(), kProfileName, sizeof kProfileName);
    out[sizeof kProfileName] = 0;
    const std::size_t packed =
        libdeflate_zlib_compress(compressor.get(), profile.data(), profile.size(), out.data() + head, out.size() - head);
    if (packed == 0) return {};
    out.resize(head + packed);
    return out;
}

bool ProfileFits(const std::vector<std::uint8_t>& profile, int colourType) {
    const bool grey = colourType == kPngGrey || colourType == kPngGreyAlpha;
    return ProfileSpaceOf(profile) == (grey ? ProfileSpace::Grey : ProfileSpace::Rgb);
}

}  // namespace

void WritePngMetadataChunks(const PictureMetadata& metadata, int colourType, const PngChunkOut& chunk) {
    bool profileWritten = false;
    if (!metadata.iccProfile.empty() && ProfileFits(metadata.iccProfile, colourType)) {
        const std::vector<std::uint8_t> content = ProfileChunk(metadata.iccProfile);
        if (!content.empty()) {
            chunk("iCCP", content.data(), content.size());
            profileWritten = true;
        }
    }
    // sRGB and a profile are one or the other: the profile says more.
    if (metadata.srgbIntent && !profileWritten) chunk("sRGB", &*metadata.srgbIntent, 1);
    if (metadata.gamma) {
        std::uint8_t gamma[4];
        PutBe32(gamma, *metadata.gamma);
        chunk("gAMA", gamma, sizeof gamma);
    }
    if (metadata.chromaticities) {
        std::uint8_t values[32];
        for (std::size_t i = 0; i < 8; ++i) PutBe32(values + i * 4, (*metadata.chromaticities)[i]);
        chunk("cHRM", values, sizeof values);
    }
    if (metadata.density) {
        std::uint8_t phys[9];
        PutBe32(phys, metadata.density->x);
        PutBe32(phys + 4, metadata.density->y);
        phys[8] = metadata.density->unit == DensityUnit::PerMetre ? 1 : 0;
        chunk("pHYs", phys, sizeof phys);
    }
    if (!metadata.exif.empty()) chunk("eXIf", metadata.exif.data(), metadata.exif.size());
}

}  // namespace kzhost
