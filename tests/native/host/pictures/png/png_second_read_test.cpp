// The PNG picture data is read twice: once by the chunk walk, which checks
// each chunk's CRC, then again as it is inflated. The second read checks
// the chunks again, so a file changed between the two is refused; and the
// walk keeps the same few facts however the data is chunked.
#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include <gtest/gtest.h>

#include "native/host/pictures/picture_fixtures.h"

namespace {

using fixtures::Bytes;

constexpr std::uint32_t kWidth = 40, kHeight = 30;

// The picture's rows (RGB, 8 bits) as stored deflate blocks: any two
// pictures of one size give streams of one length.
Bytes StoredStream(std::uint32_t seed) {
    const Bytes raw = fixtures::PngRaw(kWidth, kHeight, 8, 3, 0, [seed](std::uint32_t x, std::uint32_t y, int c) {
        return (x * 7 + y * 13 + static_cast<std::uint32_t>(c) * 5 + seed) % 256;
    });
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 0), Z_OK);
    out.resize(size);
    return out;
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// IHDR, the stream in IDAT chunks of `piece` bytes, an ancillary chunk of
// `padding` bytes (which moves the ByteReader past the data, so the second
// read goes to the file again), IEND.
Bytes Png(const Bytes& stream, std::size_t piece, std::size_t padding) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Append(png, fixtures::PngHeader(kWidth, kHeight, 8, 2));
    for (std::size_t at = 0; at < stream.size(); at += piece) {
        Append(png, fixtures::PngChunk("IDAT", Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                                     stream.begin() + static_cast<std::ptrdiff_t>(std::min(stream.size(), at + piece)))));
    }
    Append(png, fixtures::PngChunk("tEXt", Bytes(padding, 'a')));
    Append(png, fixtures::PngChunk("IEND", {}));
    return png;
}

// The file as `before` until a read starts at `switchAt` or later (past the picture
// data: the walk is done), then as `after`.
std::optional<fixtures::Fault> DecodeFaultOfChangingFile(const Bytes& before, const Bytes& after,
                                                          std::uint64_t switchAt) {
    bool changed = false;
    const kzhost::ByteSource source = [&](std::uint64_t offset, std::uint8_t* data, std::size_t size) {
        if (offset >= switchAt) changed = true;
        std::memcpy(data, (changed ? after : before).data() + offset, size);
    };
    try {
        kzhost::OpenPicture(source, before.size(), {})->Decode({});
    } catch (const kzhost::PictureError& error) {
        return fixtures::FaultOf(error);
    }
    return std::nullopt;
}

TEST(PngSecondRead, AFileChangedAfterTheChunkWalkIsRefused) {
    constexpr std::size_t kPiece = 1000, kPadding = 3 << 20;
    const Bytes sound = Png(StoredStream(0), kPiece, kPadding);
    const std::size_t firstIdat = fixtures::FindChunk(sound, "IDAT");
    const std::size_t text = fixtures::FindChunk(sound, "tEXt");
    // Each change keeps the CRCs as the walk found them.
    struct Case {
        const char* name;
        std::function<void(Bytes&)> change;
    };
    const Case cases[] = {
        {"another picture, its stream sound", [&](Bytes& png) {
             const Bytes other = Png(StoredStream(1), kPiece, kPadding);
             for (std::size_t at = firstIdat; at < text; at += 12 + kPiece) {
                 std::copy(other.begin() + static_cast<std::ptrdiff_t>(at + 8),
                           other.begin() + static_cast<std::ptrdiff_t>(std::min(text, at + 8 + kPiece)),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
             }
         }},
        {"the stream damaged", [&](Bytes& png) { std::fill(png.begin() + static_cast<std::ptrdiff_t>(firstIdat + 8),
                                                           png.begin() + static_cast<std::ptrdiff_t>(firstIdat + 20), 0xEE); }},
        {"a data byte of the last chunk", [&](Bytes& png) { png[text - 6] ^= 1; }},
        {"a chunk renamed", [&](Bytes& png) { png[firstIdat + 12 + kPiece + 4] = 'J'; }},
        {"a chunk's length", [&](Bytes& png) { png[firstIdat + 12 + kPiece + 3] ^= 4; }},
    };
    ASSERT_EQ(DecodeFaultOfChangingFile(sound, sound, text), std::nullopt);
    for (const Case& c : cases) {
        Bytes changed = sound;
        c.change(changed);
        EXPECT_EQ(DecodeFaultOfChangingFile(sound, changed, text), fixtures::Fault({kzhost::PictureFault::FileChanged, {}}))
            << c.name;
    }
}

// The live heap at each read of the file, the most of them above the first:
// what the reader holds while it walks the chunks.
std::size_t HeapGrowthDuringDecode(const Bytes& png) {
    std::size_t first = 0, most = 0;
    const kzhost::ByteSource source = [&](std::uint64_t offset, std::uint8_t* data, std::size_t size) {
        const std::size_t live = mallinfo2().uordblks;
        if (first == 0) first = live;
        most = std::max(most, live);
        std::memcpy(data, png.data() + offset, size);
    };
    const kzhost::PictureFile picture = kzhost::OpenPicture(source, png.size(), {})->Decode({});
    EXPECT_EQ(picture.colour.width, static_cast<std::int32_t>(kWidth));
    return most - first;
}

TEST(PngSecondRead, ManyIdatChunksTakeNoMoreMemoryThanOne) {
    const Bytes stream = StoredStream(0);
    const Bytes one = Png(stream, stream.size(), 0);
    // The same stream with 200,000 empty IDAT chunks after its first byte:
    // 2.4 MB of chunk headers, read in several pieces.
    Bytes many = Png(Bytes(stream.begin(), stream.begin() + 1), 1, 0);
    many.resize(fixtures::FindChunk(many, "tEXt"));
    const Bytes empty = fixtures::PngChunk("IDAT", {});
    for (int i = 0; i < 200000; ++i) Append(many, empty);
    Append(many, fixtures::PngChunk("IDAT", Bytes(stream.begin() + 1, stream.end())));
    Append(many, fixtures::PngChunk("tEXt", {}));
    Append(many, fixtures::PngChunk("IEND", {}));

    EXPECT_EQ(fixtures::Decode(many).colour.pixels, fixtures::Decode(one).colour.pixels);
    if (mallinfo2().uordblks == 0) GTEST_SKIP() << "the heap is not glibc's (a sanitizer's)";
    // A list of the chunks would take 200,000 entries (megabytes); the
    // reader's buffer is allocated before its first read, the inflater's
    // state (ISA-L's, 87 KiB) before the picture data is read again.
    EXPECT_LT(HeapGrowthDuringDecode(many), HeapGrowthDuringDecode(one) + (128u << 10));
}

// Whether the picture has alpha is told on opening, before the decode,
// from the header and the chunks before the picture data.
TEST(PngSecondRead, TheAlphaIsToldBeforeTheDecode) {
    const auto sample = [](std::uint32_t x, std::uint32_t, int) { return x % 2; };
    const Bytes palette = fixtures::PngChunk("PLTE", {1, 2, 3, 4, 5, 6});
    Bytes badTrns = fixtures::PngChunk("tRNS", {0, 1});
    badTrns.back() ^= 1;
    struct Case {
        const char* name;
        int colourType;
        Bytes extra;
        bool alpha;
    };
    const Case cases[] = {
        {"RGB", 2, {}, false},
        {"RGBA", 6, {}, true},
        {"grey with a colour key", 0, fixtures::PngChunk("tRNS", {0, 1}), true},
        {"RGB with a colour key after a text", 2,
         [] {
             Bytes b = fixtures::PngChunk("tEXt", Bytes(5000, 'x'));
             Append(b, fixtures::PngChunk("tRNS", {0, 1, 0, 0, 0, 1}));
             return b;
         }(),
         true},
        {"palette with transparency", 3, [&] { Bytes b = palette; Append(b, fixtures::PngChunk("tRNS", {0})); return b; }(), true},
        {"grey with a damaged colour key, left out", 0, badTrns, false},
    };
    for (const Case& c : cases) {
        const Bytes png = fixtures::MakePng(4, 2, 8, c.colourType, 0, sample, c.extra);
        const kzhost::PictureReaderPtr reader = kzhost::OpenPicture(kzhost::MemorySource(png.data(), png.size()), png.size(), {});
        EXPECT_EQ(reader->Info().alpha, c.alpha) << c.name;
        EXPECT_EQ(!reader->Decode({}).alpha.empty(), c.alpha) << c.name;
    }
}

}  // namespace
