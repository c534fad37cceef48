// A PNG's picture data stream, inflated as kzhost reads the file: each kind
// of damage refused with its own fault, whose words one table gives.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/pictures/png/png_inflate.h"
#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;
using kzhost::InflateFault;

constexpr std::uint32_t kWidth = 40, kHeight = 30;
constexpr std::size_t kRowBytes = 1 + kWidth * 3;  // a filter byte, then RGB

void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// A 40 x 30 RGB PNG whose IDAT chunks hold `stream`, `piece` bytes a chunk
// (one chunk when 0).
Bytes PngHolding(const Bytes& stream, std::size_t piece = 0) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Append(png, fixtures::PngHeader(kWidth, kHeight, 8, 2));
    if (piece == 0) piece = stream.size() + 1;
    for (std::size_t at = 0; at < stream.size() || at == 0; at += piece) {
        const std::size_t end = std::min(stream.size(), at + piece);
        Append(png, fixtures::PngChunk("IDAT", Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                                     stream.begin() + static_cast<std::ptrdiff_t>(end))));
    }
    Append(png, fixtures::PngChunk("IEND", {}));
    return png;
}

// `data` as one stored deflate block, the stream's last when `last`.
Bytes StoredBlock(const Bytes& data, bool last) {
    const auto length = static_cast<std::uint16_t>(data.size());
    Bytes block(5 + data.size());
    block[0] = static_cast<std::uint8_t>(last ? 1 : 0);
    block[1] = static_cast<std::uint8_t>(length & 0xFF);
    block[2] = static_cast<std::uint8_t>(length >> 8);
    block[3] = static_cast<std::uint8_t>(~length & 0xFF);
    block[4] = static_cast<std::uint8_t>(~length >> 8 & 0xFF);
    std::copy(data.begin(), data.end(), block.begin() + 5);
    return block;
}

// The zlib header `cmf`, `flg` with FCHECK made right (unless `spoil`).
Bytes ZlibHeader(std::uint8_t cmf, std::uint8_t flg, bool spoil = false) {
    flg = static_cast<std::uint8_t>(flg & 0xE0);
    flg = static_cast<std::uint8_t>(flg + (31 - (cmf * 256 + flg) % 31) % 31 + (spoil ? 1 : 0));
    return {cmf, flg};
}

Bytes Join(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Bytes Cut(Bytes stream, std::size_t bytes) {
    stream.resize(stream.size() - bytes);
    return stream;
}

TEST(PngInflate, EachDamageOfThePictureDataIsItsFault) {
    const Bytes rows(kHeight * kRowBytes, 0);
    const Bytes stream = fixtures::Zlib(rows);
    const Bytes deflate(stream.begin() + 2, stream.end());  // the deflate data and the adler32
    Bytes badChecksum = stream;
    badChecksum.back() ^= 1;
    struct Case {
        const char* name;
        Bytes stream;
        InflateFault fault;
    };
    const Case cases[] = {
        {"no data", {}, InflateFault::Cut},
        {"one byte", {0x78}, InflateFault::Cut},
        {"header check", Join(ZlibHeader(0x78, 0x80, true), deflate), InflateFault::HeaderCheck},
        {"method 9", Join(ZlibHeader(0x79, 0x80), deflate), InflateFault::NotDeflate},
        {"window of 64 KiB", Join(ZlibHeader(0x88, 0x80), deflate), InflateFault::WindowTooLarge},
        {"preset dictionary", Join(Join(ZlibHeader(0x78, 0xA0), {0, 0, 0, 1}), deflate), InflateFault::PresetDictionary},
        {"invalid block type", Join(ZlibHeader(0x78, 0x80), {0x07, 0, 0, 0, 0}), InflateFault::Damaged},
        {"stored block lengths that disagree", Join(ZlibHeader(0x78, 0x80), {0x01, 4, 0, 4, 0, 1, 2, 3, 4}),
         InflateFault::Damaged},
        {"a row short", fixtures::Zlib(Bytes((kHeight - 1) * kRowBytes, 0)), InflateFault::TooShort},
        {"a row long", fixtures::Zlib(Bytes((kHeight + 1) * kRowBytes, 0)), InflateFault::TooLong},
        {"a byte long", fixtures::Zlib(Bytes(kHeight * kRowBytes + 1, 0)), InflateFault::TooLong},
        {"cut inside the deflate data", Cut(stream, stream.size() / 2), InflateFault::Cut},
        {"cut before the checksum", Cut(stream, 4), InflateFault::NoChecksum},
        {"cut inside the checksum", Cut(stream, 2), InflateFault::NoChecksum},
        {"wrong checksum", badChecksum, InflateFault::BadChecksum},
        {"data after the checksum", Join(stream, {0}), InflateFault::TrailingData},
        {"data after the checksum, 8 bytes", Join(stream, Bytes(8, 0)), InflateFault::TrailingData},
        // Damage after the rows' bytes is told as it comes after them, though
        // the inflater works ahead and finds it first.
        {"damaged just after the rows", Join(ZlibHeader(0x78, 0x80), Join(StoredBlock(rows, false), {0x07, 0, 0})),
         InflateFault::Damaged},
        {"a byte long, then damaged",
         Join(ZlibHeader(0x78, 0x80), Join(StoredBlock(Join(rows, {0}), false), {0x07, 0, 0})), InflateFault::TooLong},
        {"a row short, then damaged",
         Join(ZlibHeader(0x78, 0x80), Join(StoredBlock(Bytes(rows.size() - kRowBytes, 0), false), {0x07, 0, 0})),
         InflateFault::Damaged},
        {"a row short, wrong checksum",
         [] {
             Bytes shortStream = fixtures::Zlib(Bytes((kHeight - 1) * kRowBytes, 0));
             shortStream.back() ^= 1;
             return shortStream;
         }(),
         InflateFault::TooShort},
    };
    ASSERT_EQ(fixtures::DecodeError(PngHolding(stream)), "");
    // In one chunk, and split at every byte and every 7th: the inflater is
    // handed the stream in pieces of any size.
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
        ASSERT_EQ(fixtures::DecodeError(PngHolding(stream, piece)), "") << piece;
        for (const Case& c : cases) {
            EXPECT_EQ(fixtures::InflateFaultOf(PngHolding(c.stream, piece)), c.fault) << c.name << ", pieces of " << piece;
        }
    }
}

// A changed byte anywhere in the stream (a block's header, its codes, the
// checksum): never a picture.
TEST(PngInflate, AChangedByteAnywhereIsDamage) {
    const kzhost::PictureFile source = fixtures::Asymmetric(kWidth, kHeight, false, false);
    const Bytes png = fixtures::Encode(source, kzhost::OutputFormat::Png);
    const std::size_t idat = fixtures::FindChunk(png, "IDAT");
    const std::size_t length = static_cast<std::size_t>(png[idat + 2]) << 8 | png[idat + 3];
    ASSERT_GT(length, 40u);
    const Bytes stream(png.begin() + static_cast<std::ptrdiff_t>(idat + 8),
                       png.begin() + static_cast<std::ptrdiff_t>(idat + 8 + length));
    for (const std::size_t at : {std::size_t{2}, std::size_t{10}, length / 2, length - 12, length - 6, length - 1}) {
        for (const std::uint8_t bits : {0x01, 0x10, 0xFF}) {
            Bytes changed = stream;
            changed[at] ^= bits;
            EXPECT_TRUE(fixtures::InflateFaultOf(PngHolding(changed)).has_value())
                << "byte " << at << " ^ " << int{bits} << ": " << fixtures::DecodeError(PngHolding(changed));
        }
    }
}

// Each fault is told by a kind of its own (their words: the picture fault
// table's test), and a damaged code by what ISA-L found where it says.
TEST(PngInflate, EachFaultHasItsKind) {
    using kzhost::PictureFault;
    const struct {
        InflateFault fault;
        PictureFault kind;
    } table[] = {
        {InflateFault::Cut, PictureFault::InflateCut},
        {InflateFault::HeaderCheck, PictureFault::InflateHeaderCheck},
        {InflateFault::NotDeflate, PictureFault::InflateNotDeflate},
        {InflateFault::WindowTooLarge, PictureFault::InflateWindowTooLarge},
        {InflateFault::PresetDictionary, PictureFault::InflatePresetDictionary},
        {InflateFault::Damaged, PictureFault::InflateDamaged},
        {InflateFault::TooShort, PictureFault::InflateTooShort},
        {InflateFault::TooLong, PictureFault::InflateTooLong},
        {InflateFault::NoChecksum, PictureFault::InflateNoChecksum},
        {InflateFault::BadChecksum, PictureFault::InflateBadChecksum},
        {InflateFault::TrailingData, PictureFault::InflateTrailingData},
        {InflateFault::NoMemory, PictureFault::InflateNoMemory},
    };
    for (const auto& row : table) {
        const kzhost::InflateError error(row.fault);
        EXPECT_EQ(error.fault(), row.fault);
        EXPECT_EQ(error.kind(), row.kind);
        EXPECT_EQ(kzhost::InflateFaultKind(row.fault), row.kind);
    }
    const kzhost::InflateError damaged(InflateFault::Damaged, PictureFault::InflateBrokenBlock);
    EXPECT_EQ(damaged.fault(), InflateFault::Damaged);
    EXPECT_STREQ(damaged.what(), "the compressed PNG data is damaged (a broken block header)");
}

}  // namespace
