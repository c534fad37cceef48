// The metadata chunks read: each checked as it comes, the colour profile
// inflated with a bound that its own header gives before any of its memory
// is taken, and only once that header is found sound.
#include <algorithm>
#include <array>
#include <cstring>

#include "host/pictures/exif_block.h"
#include "host/pictures/picture_bytes.h"
#include "host/pictures/png/png_chunks.h"
#include "host/pictures/png/png_inflate.h"
#include "host/pictures/png/png_metadata_chunks.h"
#include "host/pictures/warning_words.h"

namespace kzhost {
namespace {

constexpr std::size_t kMostProfileNameBytes = 79;

// One damaged chunk of `type` more, `why` it is left out; only the first of
// each type is worded, the others counted.
void LeftOut(std::uint32_t type, const std::string& why, PictureWarnings& warnings) {
    const std::string name = PngChunkName(type);
    if (warnings.Again(name)) return;
    // A reason that leads into "and is left out" with a comma ends the
    // counted line without it.
    const std::string first = !why.empty() && why.back() == ',' ? why.substr(0, why.size() - 1) : why;
    warnings.First(name, PictureWarningText(PictureWarning::PngChunkLeftOut, {{"chunk", name}, {"why", why}}),
                   PictureWarningText(PictureWarning::PngChunksLeftOut, {{"chunk", name}, {"why", first}}));
}

// iCCP: a name of 1 to 79 bytes, a zero, the compression method (0) and the
// profile as one zlib stream. Its header is inflated first and checked: a
// length within kMostProfileBytes and within what the stream's bytes can
// inflate to, the signature; only then is the rest inflated, to that length
// and no further: a stream that holds more or less is damaged.
std::string ReadProfile(const std::uint8_t* data, std::uint32_t length, std::vector<std::uint8_t>& profile) {
    const std::size_t scan = std::min<std::size_t>(length, kMostProfileNameBytes + 1);
    const auto* zero = static_cast<const std::uint8_t*>(std::memchr(data, 0, scan));
    if (zero == nullptr || zero == data) return PictureWarningWords(PictureWarning::PngProfileNoName);
    const std::size_t nameBytes = static_cast<std::size_t>(zero - data);
    if (nameBytes + 2 > length) return PictureWarningWords(PictureWarning::PngProfileEndsAfterName);
    if (data[nameBytes + 1] != 0) return PictureWarningWords(PictureWarning::PngProfileUnknownCompression);
    const std::uint8_t* stream = data + nameBytes + 2;
    std::size_t streamBytes = length - nameBytes - 2;
    try {
        PngInflater inflater{[&stream, &streamBytes](const std::uint8_t*& piece) {
            piece = stream;
            const std::size_t n = streamBytes;
            streamBytes = 0;
            return n;
        }};
        // Taken in pieces no larger than the inflater works ahead by.
        auto read = [&inflater](std::uint8_t* out, std::size_t count) {
            while (count > 0) {
                const std::size_t n = std::min(count, kInflatePieceBytes);
                std::memcpy(out, inflater.Take(n), n);
                out += n;
                count -= n;
            }
        };
        std::uint8_t header[kIccHeaderBytes];
        read(header, sizeof header);
        const std::uint32_t declared = Be32(header);
        if (declared < kIccHeaderBytes) return PictureWarningWords(PictureWarning::PngProfileLengthTooShort);
        if (declared > kMostProfileBytes) {
            return PictureWarningText(PictureWarning::PngProfileTooLarge,
                                      {{"bytes", declared}, {"most", kMostProfileBytes}});
        }
        const std::string headerFault = CheckIccHeader(header);
        if (!headerFault.empty()) {
            return PictureWarningText(PictureWarning::PngProfileDamaged, {{"fault", headerFault}});
        }
        // Deflate's densest code bounds what the chunk's bytes can hold.
        if (declared / kInflateMostBytesPerByte > length + 64) {
            return PictureWarningWords(PictureWarning::PngProfileShorter);
        }
        std::vector<std::uint8_t> whole(declared);
        std::memcpy(whole.data(), header, sizeof header);
        read(whole.data() + sizeof header, whole.size() - sizeof header);
        inflater.Finish();
        const std::string fault = CheckIccProfile(whole.data(), whole.size());
        if (!fault.empty()) return PictureWarningText(PictureWarning::PngProfileDamaged, {{"fault", fault}});
        profile = std::move(whole);
    } catch (const InflateError& error) {
        if (error.fault() == InflateFault::NoMemory) return PictureWarningWords(PictureWarning::PngProfileNoMemory);
        if (error.fault() == InflateFault::TooLong || error.fault() == InflateFault::TrailingData) {
            return PictureWarningWords(PictureWarning::PngProfileLonger);
        }
        if (error.fault() == InflateFault::TooShort) return PictureWarningWords(PictureWarning::PngProfileShorter);
        return PictureWarningWords(PictureWarning::PngProfileDataDamaged);
    }
    return {};
}

std::string ReadOne(std::uint32_t type, const std::uint8_t* data, std::uint32_t length, PictureMetadata& metadata) {
    switch (type) {
        case kPngIccp: return ReadProfile(data, length, metadata.iccProfile);
        case kPngSrgb:
            if (length != 1) return PictureWarningWords(PictureWarning::PngChunkWrongLength);
            if (data[0] > 3) return PictureWarningWords(PictureWarning::PngUnknownIntent);
            metadata.srgbIntent = data[0];
            return {};
        case kPngGama:
            if (length != 4) return PictureWarningWords(PictureWarning::PngChunkWrongLength);
            if (Be32(data) == 0 || Be32(data) > 0x7FFFFFFFu) {
                return PictureWarningWords(PictureWarning::PngImpossibleGamma);
            }
            metadata.gamma = Be32(data);
            return {};
        case kPngChrm: {
            if (length != 32) return PictureWarningWords(PictureWarning::PngChunkWrongLength);
            std::array<std::uint32_t, 8> values{};
            for (std::size_t i = 0; i < values.size(); ++i) {
                values[i] = Be32(data + i * 4);
                if (values[i] > 0x7FFFFFFFu) return PictureWarningWords(PictureWarning::PngImpossibleChromaticity);
            }
            metadata.chromaticities = values;
            return {};
        }
        case kPngPhys: {
            if (length != 9) return PictureWarningWords(PictureWarning::PngChunkWrongLength);
            const std::uint32_t x = Be32(data), y = Be32(data + 4);
            if (x == 0 || y == 0 || x > 0x7FFFFFFFu || y > 0x7FFFFFFFu) {
                return PictureWarningWords(PictureWarning::PngImpossibleResolution);
            }
            if (data[8] > 1) return PictureWarningWords(PictureWarning::PngUnknownUnit);
            metadata.density = PictureDensity{x, y, data[8] == 1 ? DensityUnit::PerMetre : DensityUnit::AspectOnly};
            return {};
        }
        case kPngExif:
            if (!IsTiffHeader(data, length)) return PictureWarningWords(PictureWarning::PngNoExif);
            if (ExifLayout layout; const char* damage = CheckExifBlock(data, length, layout)) {
                return PictureWarningText(PictureWarning::PngExifDamaged, {{"fault", damage}});
            }
            metadata.exif.assign(data, data + length);
            PrepareExifForResult(metadata.exif, 1);  // the thumbnail left out; a PNG is not turned
            return {};
        default: return {};
    }
}

// Already given by an earlier chunk of the same kind.
bool Given(std::uint32_t type, const PictureMetadata& m) {
    switch (type) {
        case kPngIccp: return !m.iccProfile.empty();
        case kPngSrgb: return m.srgbIntent.has_value();
        case kPngGama: return m.gamma.has_value();
        case kPngChrm: return m.chromaticities.has_value();
        case kPngPhys: return m.density.has_value();
        case kPngExif: return !m.exif.empty();
        default: return true;
    }
}

}  // namespace

std::uint32_t PngMostMetadataBytes(std::uint32_t type) {
    switch (type) {
        case kPngIccp: return static_cast<std::uint32_t>(kMostProfileBytes);  // compressed: no more than the profile
        case kPngExif: return static_cast<std::uint32_t>(kMostExifBytes);
        case kPngSrgb: case kPngGama: case kPngChrm: case kPngPhys: return 64;  // their lengths are 1 to 32
        default: return 0;
    }
}

void ReadPngMetadataChunk(std::uint32_t type, const std::uint8_t* data, std::uint32_t length, bool beforeData,
                          PngMetadataRead& read, PictureWarnings& warnings) {
    PictureMetadata& metadata = read.metadata;
    // The colour chunks and pHYs describe the picture data only before it.
    if (!beforeData && type != kPngExif) return;
    if (Given(type, metadata)) return;
    // A file has one profile: once it is found damaged, a later iCCP chunk
    // costs nothing but its count.
    if (type == kPngIccp && read.profileDamaged) {
        LeftOut(type, {}, warnings);
        return;
    }
    std::string fault;
    if (data == nullptr) {
        fault = type == kPngIccp || type == kPngExif
                    ? PictureWarningText(PictureWarning::LargerThanKept, {{"bytes", length}})
                    : PictureWarningWords(PictureWarning::PngChunkWrongLength);
    } else {
        fault = ReadOne(type, data, length, metadata);
    }
    if (fault.empty()) return;
    if (type == kPngIccp) read.profileDamaged = true;
    LeftOut(type, fault, warnings);
}

void PngChunkWithBadCrc(std::uint32_t type, PictureWarnings& warnings) {
    LeftOut(type, PictureWarningWords(PictureWarning::PngBadChecksum), warnings);
}

}  // namespace kzhost
