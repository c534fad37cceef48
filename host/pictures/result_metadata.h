#pragma once
// What of a picture's metadata its result's format cannot hold by size,
// told before the result is written: the coders leave such pieces out
// without a word (a coder has no way to speak), so the caller says it once
// for every format here. Pieces a format has no place for at all (EXIF in a
// BMP) and a profile of another colour space than the result's are left out
// without a warning, as the docs say. Plain C++.
#include <cstdint>
#include <string>
#include <vector>

#include "host/pictures/picture_metadata.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

// One line per piece left out, worded as a picture's own warnings ("its
// EXIF block (... bytes) is left out: ..."); empty when all fits.
std::vector<std::string> MetadataLeftOut(const PictureMetadata& metadata, OutputFormat format, std::int64_t width,
                                         std::int64_t height, bool alpha);

}  // namespace kzhost
