#pragma once
// The scans of a JPEG file counted from its markers before any of them is
// decoded: each scan of a progressive file is a pass over every block of
// the picture, so the count bounds the decode's work. Plain C++.
#include <cstdint>

#include "host/pictures/byte_reader.h"

namespace kzhost {

// The scans that start after `from` (the first byte of a scan's coded
// data), up to the end marker, counted until there are more than `most`.
// Marker segments are passed over by their lengths, coded data byte by
// byte up to its next marker; `bytes` is read in its pieces and left
// anywhere. A walk that finds no sound marker where one belongs stops
// there: the decode refuses such a file when it comes to that place.
int CountJpegScansAfter(ByteReader& bytes, std::uint64_t from, int most);

// The bytes from `from` up to the next marker, counted as libjpeg counts
// the ones it skips there (a stuffed FF 00 as two; fill bytes FF before the
// marker not at all); `marker` is set to that marker, 0 when the file ends
// first. `bytes` is left anywhere.
std::uint64_t CountJpegBytesBeforeMarker(ByteReader& bytes, std::uint64_t from, std::uint8_t& marker);

}  // namespace kzhost
