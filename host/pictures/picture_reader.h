#pragma once
// What every format's reader gives the codec: the header read once, then the
// decode going on from what the header walk found. Plain C++.
#include <memory>

#include "host/pictures/picture_file.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

// One picture file whose header has been read. The file's bytes must outlive
// the reader; Decode is called at most once, after the caller has checked
// info()'s size against its limits.
class PictureReader {
public:
    explicit PictureReader(const PictureInfo& info) : info_(info) {}
    virtual ~PictureReader() = default;
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // The format and the size as the picture is displayed.
    const PictureInfo& info() const { return info_; }

    // The whole picture; a broken, truncated or inconsistent file throws a
    // PictureError, never a picture with made-up pixels.
    virtual PictureFile Decode(const ProgressFn& progress) = 0;

private:
    PictureInfo info_;
};

using PictureReaderPtr = std::unique_ptr<PictureReader>;

}  // namespace kzhost
