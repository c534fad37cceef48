#pragma once
// One strip of a PNG's rows, filtered and compressed on its own: a piece of
// one zlib stream that the strips before and after it continue, so that
// strips can be coded on any thread and joined in order. Plain C++.
//
// The coding is chosen per strip, by measurement on rows at its centre:
// no row filter or the adaptive filter, then Huffman coding alone,
// run-length coding or LZ77 with Huffman coding, whichever comes out
// smallest, each at a bounded time per byte (LZ77 by a fast search alone).
// A filter's result (an edge picture) is mostly noise around zero, which
// Huffman coding alone packs far better and faster than LZ77 finds matches
// in it; a picture with repeats (flat areas, drawings) gets runs or LZ77.
// The choice depends on the strip's bytes alone: the file is the same on
// any number of threads.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kzhost {

// The rows of one strip in the file's layout (1 to 4 bytes per pixel).
struct PngStripRows {
    // Row i of the strip, i < count, in the file's sample layout.
    const std::uint8_t* const* rows;
    std::size_t count;
    // The row above the strip, or nullptr for the picture's first row.
    const std::uint8_t* above;
    std::size_t length;  // bytes per row
    std::size_t bpp;     // bytes per pixel
};

struct PngStripCode {
    std::vector<std::uint8_t> deflate;  // raw deflate blocks, ending on a byte boundary
    std::uint32_t adler = 1;            // adler32 of the filtered bytes
    std::uint64_t length = 0;           // filtered bytes (rows + filter bytes)
};

// Room a coder keeps from strip to strip: a strip's memory, made afresh,
// costs a page fault per page (much of a strip's time on one processor).
// What it holds when given does not matter: the bytes coded are the same.
struct PngStripScratch {
    std::vector<std::uint8_t> filtered;  // the strip's filtered rows
    std::vector<std::uint8_t> deflate;   // taken as the next code's deflate
};

// `last`: the strip ends the stream (its final block); otherwise the strip
// ends with an empty stored block, as a zlib sync flush does.
PngStripCode CodePngStrip(const PngStripRows& strip, bool last);
// The same, in the scratch's room: the code's deflate is its deflate
// (give it back once written).
PngStripCode CodePngStrip(const PngStripRows& strip, bool last, PngStripScratch& scratch);

}  // namespace kzhost
