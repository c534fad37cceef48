#pragma once
// Picture files: which format a file is, and its reader, whose header gives
// the size before the whole decode with every check a broken file needs.
// Plain C++; the files themselves are read elsewhere, and the caller puts
// the file's name to a PictureError.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/pictures/picture_file.h"
#include "host/pictures/picture_reader.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

// The format told by the file's first bytes, if it is one that kzhost reads.
std::optional<InputFormat> FormatOf(const std::uint8_t* data, std::size_t size);

// The picture file of `size` bytes that `source` gives, read in pieces (it
// is never held whole): its format told by its content (never by its name),
// its header read once and its size checked against `limits` and against
// what the plug-in interface takes (CheckPictureSize). The reader's Info and
// Decode go on from there. Throws a PictureTooLarge for a size above a
// limit, a PictureError for a file of no accepted format or a broken header;
// `source` outlives the reader.
PictureReaderPtr OpenPicture(const ByteSource& source, std::uint64_t size, const DecodeLimits& limits);

}  // namespace kzhost
