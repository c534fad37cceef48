#pragma once
// What every format's reader gives the codec: the header read once, then the
// decode going on from where the header left off, on the same bytes. Plain
// C++.
#include <memory>

#include "host/pictures/picture_file.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

// One picture file, opened by its format's Open function, which reads the
// header (as much of it as the decode needs first) through the file's
// ByteReader; the reader keeps that ByteReader, so no byte of the header is
// asked of the file twice. Decode is called at most once.
class PictureReader {
public:
    PictureReader() = default;
    virtual ~PictureReader() = default;
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // The format and the size as the picture is displayed, from the header.
    virtual PictureInfo Info() const = 0;

    // The whole picture. The size has been checked (OpenPicture) before;
    // what the format tells after the header (a size that the data is far
    // too short for) is checked here before any pixel memory is taken. A
    // broken, truncated or inconsistent file throws a PictureError, never a
    // picture with made-up pixels.
    virtual PictureFile Decode(const ProgressFn& progress) = 0;
};

using PictureReaderPtr = std::unique_ptr<PictureReader>;

}  // namespace kzhost
