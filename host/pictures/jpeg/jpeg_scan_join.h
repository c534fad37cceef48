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

// The bytes `piece` (a JPEG file as libjpeg wrote it) gives the result:
// from the start, its markers up to its scan with the frame's height set to
// `height`, only when `first`; then its scan data, its restart markers
// counted from `firstRun` (the restart intervals before it in the result),
// after a restart marker when firstRun > 0. Throws std::logic_error for a
// piece without a frame, a scan or its end, which libjpeg never writes.
std::vector<std::uint8_t> JpegPieceForResult(const std::vector<std::uint8_t>& piece, bool first,
                                             std::uint16_t height, std::uint64_t firstRun);

}  // namespace kzhost
