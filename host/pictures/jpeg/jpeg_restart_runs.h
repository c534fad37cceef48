#pragma once
// How a JPEG result is cut for coding on several threads: runs of whole
// MCU rows (8 pixel rows: every component at full resolution) between
// restart markers, each coded on its own and the file still one baseline
// scan. A run is fixed by the picture's width alone (never by the threads),
// one MCU row at least and as many as make kLeastRestartMcus MCUs, so that
// a narrow, tall picture is not one marker per 8 rows; the result stream's
// strips are whole runs (but the last). Plain C++.
#include <cstdint>

namespace kzhost {

// Pixel rows of an MCU row, grey or colour, as kzhost writes JPEG (4:4:4).
constexpr std::int32_t kJpegMcuRows = 8;
// The least MCUs between two restart markers: a marker and its padding
// cost about 2.5 bytes in the coded data of that many.
constexpr std::int64_t kLeastRestartMcus = 256;

// The MCUs across a row of `width` pixels.
std::int64_t JpegMcusAcross(std::int64_t width);
// The pixel rows of a restart run (a multiple of kJpegMcuRows).
std::int32_t JpegRestartRows(std::int32_t width);
// The MCUs of a restart run, the file's restart interval: within its
// 16-bit field for any width a JPEG file holds.
unsigned JpegRestartInterval(std::int32_t width);

}  // namespace kzhost
