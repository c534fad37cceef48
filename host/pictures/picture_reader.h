#pragma once
// What every format's reader gives the codec: the header read once, then the
// decode going on from what the header walk found. Plain C++.
#include <memory>

#include "host/pictures/picture_file.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

// One picture file, opened by its format's Open function (which reads as
// much of the header as the format's decode needs first). The file's bytes
// must outlive the reader; Decode is called at most once.
class PictureReader {
public:
    PictureReader() = default;
    virtual ~PictureReader() = default;
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // The format and the size as the picture is displayed, from the header.
    virtual PictureInfo Info() = 0;

    // The whole picture. The header's size is checked against `limits`
    // (CheckPictureSize) before any pixel memory is taken; a broken,
    // truncated or inconsistent file throws a PictureError, never a picture
    // with made-up pixels.
    virtual PictureFile Decode(const DecodeLimits& limits, const ProgressFn& progress) = 0;
};

using PictureReaderPtr = std::unique_ptr<PictureReader>;

}  // namespace kzhost
