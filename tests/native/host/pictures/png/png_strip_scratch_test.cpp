// A PNG strip coded in room kept from other strips (of other sizes and
// codings, left full of their bytes) comes out byte for byte as when coded
// in fresh memory.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/pictures/png/png_strip_coder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Strip {
    std::string what;
    std::size_t width, bpp, rows;
    bool first;  // the picture's first strip: no row above
    Bytes pixels;  // rows + 1 rows: the row above, then the strip's
};

// Pixels of several kinds, so that each coding is chosen by some strip:
// noise, a smooth ramp, flat areas and a repeated pattern.
Strip Make(const std::string& what, std::size_t width, std::size_t bpp, std::size_t rows, bool first, unsigned seed) {
    std::mt19937 random(seed);
    Strip strip{what, width, bpp, rows, first, Bytes((rows + 1) * width * bpp)};
    const std::size_t length = width * bpp;
    for (std::size_t y = 0; y <= rows; ++y) {
        for (std::size_t x = 0; x < length; ++x) {
            std::uint8_t& byte = strip.pixels[y * length + x];
            if (what == "noise") {
                byte = static_cast<std::uint8_t>(random());
            } else if (what == "ramp") {
                byte = static_cast<std::uint8_t>(x / bpp + 2 * y + random() % 3);
            } else if (what == "flat") {
                byte = static_cast<std::uint8_t>(((x / bpp) / 50 + y / 9) * 40);
            } else {
                byte = static_cast<std::uint8_t>((x / bpp % 7) * 31 + x % bpp * 5 + (y % 3) * 11);
            }
        }
    }
    return strip;
}

kzhost::PngStripCode Code(const Strip& strip, bool last, kzhost::PngStripScratch* scratch) {
    const std::size_t length = strip.width * strip.bpp;
    std::vector<const std::uint8_t*> rows(strip.rows);
    for (std::size_t i = 0; i < strip.rows; ++i) rows[i] = strip.pixels.data() + (i + 1) * length;
    const kzhost::PngStripRows png{rows.data(), strip.rows, strip.first ? nullptr : strip.pixels.data(), length, strip.bpp};
    return scratch != nullptr ? kzhost::CodePngStrip(png, last, *scratch) : kzhost::CodePngStrip(png, last);
}

TEST(PngStripScratch, RoomKeptFromOtherStripsGivesTheBytesOfFreshRoom) {
    std::vector<Strip> strips;
    unsigned seed = 1;
    for (const char* what : {"noise", "ramp", "flat", "pattern"}) {
        strips.push_back(Make(what, 301, 3, 40, false, seed++));
        strips.push_back(Make(what, 90, 1, 7, true, seed++));
        strips.push_back(Make(what, 700, 4, 120, false, seed++));
    }
    // Room larger than any strip's, full of bytes no strip makes.
    kzhost::PngStripScratch scratch;
    scratch.filtered.assign(1 << 20, 0xA5);
    scratch.deflate.assign(1 << 19, 0x5A);
    // Forwards, then backwards: the room grows and shrinks between strips.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t n = 0; n < strips.size(); ++n) {
            const Strip& strip = strips[pass == 0 ? n : strips.size() - 1 - n];
            for (bool last : {false, true}) {
                SCOPED_TRACE(strip.what + " " + std::to_string(strip.width) + "x" + std::to_string(strip.rows) +
                             (last ? ", last" : ""));
                const kzhost::PngStripCode fresh = Code(strip, last, nullptr);
                kzhost::PngStripCode kept = Code(strip, last, &scratch);
                EXPECT_EQ(kept.deflate, fresh.deflate);
                EXPECT_EQ(kept.adler, fresh.adler);
                EXPECT_EQ(kept.length, fresh.length);
                // The deflate given back, with its bytes, for the next strip.
                scratch.deflate = std::move(kept.deflate);
            }
        }
    }
}

}  // namespace
