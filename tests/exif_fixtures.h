#pragma once
// Small EXIF blocks made by hand for the native and the Windows tests: a
// TIFF header, IFD0, an optional Exif IFD and an optional IFD1 with a JPEG
// thumbnail, in either byte order, each directory followed by its values;
// and a reader of one entry that is the test's own, so that what kzhost
// writes is checked without kzhost's parser.
#include <cstdint>
#include <optional>
#include <vector>

namespace exif_fixtures {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kShort = 3, kLong = 4, kRational = 5;

struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count;
    Bytes value;  // in the block's byte order
};

struct Tiff {
    bool little = true;
    std::vector<Entry> ifd0, exif, ifd1;  // each in tag order; the links are added
    Bytes thumbnail;                      // IFD1's JPEG data, at the block's end
    bool exifLast = false;                // the Exif IFD after the thumbnail instead
    // Where Build put the pieces.
    std::size_t exifAt = 0, ifd1At = 0, thumbnailAt = 0;

    Bytes Int(std::uint32_t v, int bytes) const {
        Bytes out;
        for (int i = 0; i < bytes; ++i) {
            const int shift = little ? 8 * i : 8 * (bytes - 1 - i);
            out.push_back(static_cast<std::uint8_t>(v >> shift));
        }
        return out;
    }
    Entry Short(std::uint16_t tag, std::uint32_t v) const { return {tag, kShort, 1, Int(v, 2)}; }
    Entry Long(std::uint16_t tag, std::uint32_t v) const { return {tag, kLong, 1, Int(v, 4)}; }
    Entry Rational(std::uint16_t tag, std::uint32_t n, std::uint32_t d) const {
        Bytes v = Int(n, 4);
        for (std::uint8_t b : Int(d, 4)) v.push_back(b);
        return {tag, kRational, 1, v};
    }

    static std::size_t DirectoryBytes(const std::vector<Entry>& entries) {
        std::size_t bytes = 2 + 12 * entries.size() + 4;
        for (const Entry& e : entries) bytes += e.value.size() > 4 ? e.value.size() : 0;
        return bytes;
    }

    void Put(Bytes& out, const std::vector<Entry>& entries, std::uint32_t next) const {
        const Bytes count = Int(static_cast<std::uint32_t>(entries.size()), 2);
        out.insert(out.end(), count.begin(), count.end());
        std::size_t values = out.size() + 12 * entries.size() + 4;
        Bytes after;
        for (const Entry& e : entries) {
            for (const Bytes& b : {Int(e.tag, 2), Int(e.type, 2), Int(e.count, 4)}) out.insert(out.end(), b.begin(), b.end());
            if (e.value.size() <= 4) {
                Bytes v = e.value;
                v.resize(4, 0);
                out.insert(out.end(), v.begin(), v.end());
            } else {
                const Bytes at = Int(static_cast<std::uint32_t>(values + after.size()), 4);
                out.insert(out.end(), at.begin(), at.end());
                after.insert(after.end(), e.value.begin(), e.value.end());
            }
        }
        const Bytes link = Int(next, 4);
        out.insert(out.end(), link.begin(), link.end());
        out.insert(out.end(), after.begin(), after.end());
    }

    Bytes Build() {
        std::vector<Entry> first = ifd0, last = ifd1;
        if (!exif.empty()) first.push_back(Long(0x8769, 0));
        if (!thumbnail.empty()) {
            last.push_back(Long(0x0201, 0));
            last.push_back(Long(0x0202, static_cast<std::uint32_t>(thumbnail.size())));
        }
        const std::size_t exifBytes = exif.empty() ? 0 : DirectoryBytes(exif);
        const std::size_t ifd1Bytes = last.empty() ? 0 : DirectoryBytes(last);
        if (exifLast) {
            ifd1At = 8 + DirectoryBytes(first);
            thumbnailAt = ifd1At + ifd1Bytes;
            exifAt = thumbnailAt + thumbnail.size();
        } else {
            exifAt = 8 + DirectoryBytes(first);
            ifd1At = exifAt + exifBytes;
            thumbnailAt = ifd1At + ifd1Bytes;
        }
        if (!exif.empty()) first.back() = Long(0x8769, static_cast<std::uint32_t>(exifAt));
        if (!thumbnail.empty()) last[last.size() - 2] = Long(0x0201, static_cast<std::uint32_t>(thumbnailAt));
        Bytes out = little ? Bytes{'I', 'I', 42, 0} : Bytes{'M', 'M', 0, 42};
        const Bytes at = Int(8, 4);
        out.insert(out.end(), at.begin(), at.end());
        Put(out, first, last.empty() ? 0 : static_cast<std::uint32_t>(ifd1At));
        if (!exif.empty() && !exifLast) Put(out, exif, 0);
        if (!last.empty()) Put(out, last, 0);
        out.insert(out.end(), thumbnail.begin(), thumbnail.end());
        if (!exif.empty() && exifLast) Put(out, exif, 0);
        return out;
    }
};

// One entry's type and value (a SHORT's or LONG's, a RATIONAL's
// numerator) from IFD0, or from the Exif IFD; none when it is not there.
struct Found {
    std::uint16_t type;
    std::uint32_t value;
};

inline std::optional<Found> Find(const Bytes& t, bool inExifIfd, std::uint16_t tag) {
    if (t.size() < 8) return std::nullopt;
    const bool little = t[0] == 'I';
    auto u = [&](std::size_t at, int bytes) -> std::uint32_t {
        if (at + bytes > t.size()) return 0;
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(t[at + i]) << (little ? 8 * i : 8 * (bytes - 1 - i));
        return v;
    };
    std::size_t ifd = u(4, 4);
    for (int pass = 0; pass < (inExifIfd ? 2 : 1); ++pass) {
        const std::uint16_t want = pass == 0 && inExifIfd ? 0x8769 : tag;
        std::optional<Found> found;
        for (std::uint32_t i = 0, n = u(ifd, 2); i < n; ++i) {
            const std::size_t e = ifd + 2 + 12 * i;
            if (u(e, 2) != want) continue;
            const std::uint16_t type = static_cast<std::uint16_t>(u(e + 2, 2));
            const std::uint32_t value = type == kShort ? u(e + 8, 2) : type == kRational ? u(u(e + 8, 4), 4) : u(e + 8, 4);
            found = Found{type, value};
        }
        if (!found) return std::nullopt;
        if (pass == 0 && inExifIfd) {
            ifd = found->value;
        } else {
            return found;
        }
    }
    return std::nullopt;
}

// IFD0's link to IFD1.
inline std::uint32_t NextOfIfd0(const Bytes& t) {
    const bool little = t[0] == 'I';
    auto u = [&](std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(t[at + i]) << (little ? 8 * i : 8 * (bytes - 1 - i));
        return v;
    };
    const std::size_t ifd = u(4, 4);
    return u(ifd + 2 + 12 * u(ifd, 2), 4);
}

// A photo's EXIF: orientation, 300 x 72 dpi, pixel dimensions 640 x 480
// (SHORT or LONG), and when asked a thumbnail of distinct bytes.
inline Tiff Photo(bool little, int orientation, bool longPixels, bool thumbnail) {
    Tiff t;
    t.little = little;
    t.ifd0 = {t.Short(0x0112, static_cast<std::uint32_t>(orientation)), t.Rational(0x011A, 300, 1),
              t.Rational(0x011B, 72, 1), t.Short(0x0128, 2)};
    t.exif = {longPixels ? t.Long(0xA002, 640) : t.Short(0xA002, 640), longPixels ? t.Long(0xA003, 480) : t.Short(0xA003, 480)};
    if (thumbnail) {
        t.ifd1 = {t.Short(0x0103, 6)};
        t.thumbnail = {0xFF, 0xD8, 0xFF, 0xDB, 0x5A, 0xA5, 0x3C, 0xC3, 0xFF, 0xD9};
    }
    return t;
}

}  // namespace exif_fixtures
