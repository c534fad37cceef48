#pragma once
// The pieces of a JPEG result coded apart (one run of restart intervals
// each, jpeg_restart_runs.h) joined into one file: each piece is a whole
// JPEG file of its own rows, coded with the result's tables and restart
// interval; the first gives the file's start and tables (its frame's
// height made the result's), every piece its scan data, whose restart
// markers are numbered again in the result's count (modulo 8), and a
// marker goes between two pieces. Then the file is what libjpeg writes in
// one pass with that restart interval. Plain C++.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kzhost {

// What the result takes of `piece` (a JPEG file as libjpeg wrote it),
// changed in place: from its start, its markers up to its scan with the
// frame's height set to `height`, only when `first`; then its scan data,
// its restart markers counted from `firstRun` (the restart intervals
// before it in the result). Before them, when firstRun > 0, the restart
// marker 0xFF `restart`. Throws std::logic_error for a piece without a
// frame, a scan or its end, which libjpeg never writes.
struct JpegPieceSpan {
    std::size_t from = 0, to = 0;
    std::uint8_t restart = 0;  // 0: none
};
JpegPieceSpan JpegPieceForResult(std::vector<std::uint8_t>& piece, bool first, std::uint16_t height,
                                 std::uint64_t firstRun);

}  // namespace kzhost
