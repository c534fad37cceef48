#include "host/pictures/exif_block.h"

#include <algorithm>
#include <cstring>

#include "host/pictures/picture_bytes.h"
#include "host/pictures/picture_metadata.h"
#include "host/pictures/warning_words.h"

namespace kzhost {
namespace {

constexpr unsigned kOrientation = 0x0112, kXResolution = 0x011A, kYResolution = 0x011B;
constexpr unsigned kExifIfd = 0x8769, kGpsIfd = 0x8825, kInteropIfd = 0xA005;
constexpr unsigned kPixelX = 0xA002, kPixelY = 0xA003;
constexpr unsigned kThumbnailAt = 0x0201, kThumbnailBytes = 0x0202;
constexpr unsigned kShort = 3, kLong = 4, kIfdType = 13;

// The directories kzhost walks, and what is said when one is damaged.
enum Ifd { kIfd0, kExif, kGps, kInterop, kIfd1 };
const char* IfdOutside(int ifd) noexcept {
    constexpr PictureWarning kinds[] = {PictureWarning::ExifIfd0Outside, PictureWarning::ExifExifIfdOutside,
                                        PictureWarning::ExifGpsIfdOutside, PictureWarning::ExifInteropIfdOutside,
                                        PictureWarning::ExifIfd1Outside};
    return PictureWarningWords(kinds[ifd]);
}
const char* ValueOutside(int ifd) noexcept {
    constexpr PictureWarning kinds[] = {PictureWarning::ExifIfd0ValueOutside, PictureWarning::ExifExifIfdValueOutside,
                                        PictureWarning::ExifGpsIfdValueOutside,
                                        PictureWarning::ExifInteropIfdValueOutside,
                                        PictureWarning::ExifIfd1ValueOutside};
    return PictureWarningWords(kinds[ifd]);
}

// Bytes of one value of a TIFF type; 0 for a type TIFF does not define,
// whose entry readers pass over.
std::uint64_t TypeBytes(unsigned type) {
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: case 13: return 4;
        case 5: case 10: case 12: return 8;
        default: return 0;
    }
}

// The byte ranges of the block that its pieces take, told as they are
// found: the kept ones, and the thumbnail's (IFD1 and its data). Counted
// at their ends, so that many entries on one large value cost no more
// than one.
class RangeMap {
public:
    explicit RangeMap(std::size_t size) : kept_(size + 1, 0), thumbnail_(size + 1, 0) {}
    void Mark(std::uint64_t from, std::uint64_t size, bool thumbnail) {
        std::vector<std::int32_t>& edges = thumbnail ? thumbnail_ : kept_;
        ++edges[from];
        --edges[from + size];
    }
    // Per byte: 1 kept, 2 the thumbnail's alone, 0 neither.
    std::vector<std::uint8_t> Uses() const {
        std::vector<std::uint8_t> out(kept_.size() - 1);
        std::int64_t kept = 0, thumbnail = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            kept += kept_[i];
            thumbnail += thumbnail_[i];
            out[i] = kept > 0 ? 1 : thumbnail > 0 ? 2 : 0;
        }
        return out;
    }

private:
    std::vector<std::int32_t> kept_, thumbnail_;
};

struct Walker {
    const std::uint8_t* t;
    std::uint64_t n;
    ExifLayout& layout;
    RangeMap* map;  // null when only checking
    // Each directory once: a second link to one is damage, which also
    // keeps links from multiplying the work.
    bool walked[5] = {};
    // The directories so far: no two may share a byte, or a rewrite of one
    // would change the other.
    std::uint64_t from[5] = {}, to[5] = {};
    int directories = 0;

    unsigned U16(std::uint64_t at) const { return layout.little ? Le16(t + at) : Be16(t + at); }
    std::uint32_t U32(std::uint64_t at) const { return layout.little ? Le32(t + at) : Be32(t + at); }
    void Mark(std::uint64_t from, std::uint64_t size, Ifd ifd) const {
        if (map != nullptr) map->Mark(from, size, ifd == kIfd1);
    }

    // A link to a sub-directory: one LONG (or IFD) inside the block.
    const char* SubIfd(std::uint64_t entry, Ifd sub) {
        const unsigned type = U16(entry + 2);
        if ((type != kLong && type != kIfdType) || U32(entry + 4) != 1) return IfdOutside(sub);
        if (walked[sub]) return PictureWarningWords(PictureWarning::ExifLinksTwice);
        return Directory(U32(entry + 8), sub);
    }

    // The directory at `at` and what it points to; null when all is inside.
    const char* Directory(std::uint64_t at, Ifd ifd) {
        if (at < 8 || at + 2 > n) return IfdOutside(ifd);
        const std::uint64_t count = U16(at);
        // IFD0 ends with its link to IFD1; the others' links are not read.
        const std::uint64_t bytes = 2 + count * 12 + (ifd == kIfd0 ? 4 : 0);
        if (at + bytes > n) return IfdOutside(ifd);
        for (int i = 0; i < directories; ++i) {
            if (at < to[i] && from[i] < at + bytes) return PictureWarningWords(PictureWarning::ExifDirectoriesOverlap);
        }
        from[directories] = at;
        to[directories++] = at + bytes;
        walked[ifd] = true;
        // The others' links kept as well where the block holds them.
        Mark(at, bytes + (ifd != kIfd0 && at + bytes + 4 <= n ? 4 : 0), ifd);
        std::uint64_t thumbnailAt = 0, thumbnailBytes = 0;
        bool thumbnail = false;
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t entry = at + 2 + i * 12;
            const unsigned tag = U16(entry);
            const std::uint64_t valueBytes = TypeBytes(U16(entry + 2)) * U32(entry + 4);
            if (valueBytes > 4) {
                const std::uint64_t value = U32(entry + 8);
                if (value + valueBytes > n) return ValueOutside(ifd);
                Mark(value, valueBytes, ifd);
            }
            const char* fault = nullptr;
            if (ifd == kIfd0) {
                if (tag == kOrientation) layout.orientation = entry;
                if (tag == kXResolution) layout.xResolution = entry;
                if (tag == kYResolution) layout.yResolution = entry;
                if (tag == kExifIfd) fault = SubIfd(entry, kExif);
                if (tag == kGpsIfd) fault = SubIfd(entry, kGps);
            } else if (ifd == kExif) {
                if (tag == kPixelX) layout.pixelX = entry;
                if (tag == kPixelY) layout.pixelY = entry;
                if (tag == kInteropIfd) fault = SubIfd(entry, kInterop);
            } else if (ifd == kIfd1 && valueBytes <= 4 && valueBytes > 0) {
                if (tag == kThumbnailAt) thumbnailAt = U32(entry + 8), thumbnail = true;
                if (tag == kThumbnailBytes) thumbnailBytes = U32(entry + 8);
            }
            if (fault != nullptr) return fault;
        }
        if (thumbnail) {
            if (thumbnailAt + thumbnailBytes > n) return ValueOutside(kIfd1);
            Mark(thumbnailAt, thumbnailBytes, kIfd1);
        }
        if (ifd == kIfd0) {
            layout.nextIfdField = static_cast<std::size_t>(at + bytes - 4);
            const std::uint32_t next = U32(at + bytes - 4);
            if (next != 0) {
                layout.thumbnailIfd = next;
                return Directory(next, kIfd1);
            }
        }
        return nullptr;
    }
};

const char* Walk(const std::uint8_t* tiff, std::size_t size, ExifLayout& layout, RangeMap* map) {
    layout = ExifLayout{};
    if (!IsTiffHeader(tiff, size)) return PictureWarningWords(PictureWarning::ExifNoTiffHeader);
    layout.little = tiff[0] == 'I';
    Walker walker{tiff, size, layout, map};
    walker.Mark(0, 8, kIfd0);
    return walker.Directory(walker.U32(4), kIfd0);
}

void SwapEntries(std::vector<std::uint8_t>& tiff, std::size_t a, std::size_t b) {
    if (a == 0 || b == 0) return;
    // Type, count and value (or its offset): the tags stay in their order.
    std::swap_ranges(tiff.begin() + static_cast<std::ptrdiff_t>(a + 2), tiff.begin() + static_cast<std::ptrdiff_t>(a + 12),
                     tiff.begin() + static_cast<std::ptrdiff_t>(b + 2));
}

}  // namespace

const char* CheckExifBlock(const std::uint8_t* tiff, std::size_t size, ExifLayout& layout) noexcept {
    return Walk(tiff, size, layout, nullptr);
}

int ExifBlockOrientation(const std::uint8_t* tiff, const ExifLayout& layout) {
    const std::size_t at = layout.orientation;
    if (at == 0) return 0;
    auto u16 = [&](std::size_t i) { return layout.little ? Le16(tiff + i) : Be16(tiff + i); };
    auto u32 = [&](std::size_t i) { return layout.little ? Le32(tiff + i) : Be32(tiff + i); };
    if (u16(at + 2) != kShort || u32(at + 4) != 1) return 0;
    const unsigned value = u16(at + 8);
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 0;
}

bool PrepareExifForResult(std::vector<std::uint8_t>& tiff, int turned) {
    ExifLayout layout;
    if (CheckExifBlock(tiff.data(), tiff.size(), layout) != nullptr) return false;
    if (turned >= 2 && turned <= 8 && ExifBlockOrientation(tiff.data(), layout) != 0) {
        tiff[layout.orientation + 8] = layout.little ? 1 : 0;
        tiff[layout.orientation + 9] = layout.little ? 0 : 1;
        if (turned >= 5) {
            SwapEntries(tiff, layout.xResolution, layout.yResolution);
            SwapEntries(tiff, layout.pixelX, layout.pixelY);
        }
    }
    if (layout.thumbnailIfd == 0) return true;
    RangeMap map(tiff.size());
    Walk(tiff.data(), tiff.size(), layout, &map);
    std::memset(tiff.data() + layout.nextIfdField, 0, 4);
    const std::vector<std::uint8_t> uses = map.Uses();
    std::size_t keptEnd = 0, thumbnailEnd = 0;
    for (std::size_t i = 0; i < tiff.size(); ++i) {
        if (uses[i] == 1) keptEnd = i + 1;
        if (uses[i] == 2) {
            tiff[i] = 0;
            thumbnailEnd = i + 1;
        }
    }
    // The thumbnail at the block's end, as cameras put it: cut off with
    // whatever follows it.
    if (thumbnailEnd > keptEnd) tiff.resize(keptEnd);
    return true;
}

}  // namespace kzhost
