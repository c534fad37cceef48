#pragma once
// Picture files in memory: which format a file is, its size from the header
// alone, the whole decode with every check a broken file needs, and the
// encoders of the results. Plain C++; the files themselves are read and
// written elsewhere, and the caller puts the file's name to a PictureError.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/pictures/picture_file.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

// The format told by the file's first bytes, if it is one that kzhost reads.
std::optional<InputFormat> FormatOf(const std::uint8_t* data, std::size_t size);

// The format, told by the content (never by the name), and the size, from
// the header alone. Throws a PictureError for a file of no accepted format
// or a broken header.
PictureInfo ReadPictureInfo(const std::uint8_t* data, std::size_t size);

// The whole picture. The size is checked against `limits` and against what
// the plug-in interface takes before pixel memory is allocated; a broken,
// truncated or inconsistent file throws a PictureError, never a picture
// with made-up pixels.
PictureFile DecodePictureFile(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits,
                              const ProgressFn& progress = {});
// The same for a PNG file read from `source` in pieces as it is decoded, so
// that the file is never held whole (the chunks are walked first, then the
// picture data is read again as it is inflated).
PictureFile DecodePngFile(const ByteSource& source, std::uint64_t size, const DecodeLimits& limits,
                          const ProgressFn& progress = {});

}  // namespace kzhost
