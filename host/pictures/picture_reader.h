#pragma once
// What every format's reader gives the codec: the header read once, then the
// decode going on from where the header left off, on the same bytes. Plain
// C++.
#include <cstdint>
#include <functional>
#include <memory>

#include "host/pictures/picture_file.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

// One picture file, opened by its format's Open function, which reads the
// header (as much of it as the decode needs first) through the file's
// ByteReader; the reader keeps that ByteReader, so no byte of the header is
// asked of the file twice. Decode is called at most once.
// Told as the decode goes, on the decoding thread: rows 0..rows - 1 of
// `picture` (its colour and alpha) hold their final pixels. The first call
// gives the picture's memory, its size, alpha and kind (grey) as they will
// be returned: none of them moves or changes after it (only the rows after
// `rows`, and the warnings). A format whose rows come in another order
// (bottom-up, interlaced, turned by its orientation) tells them all at the
// end.
using RowsReadyFn = std::function<void(const PictureFile& picture, std::int32_t rows)>;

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
    PictureFile Decode(const ProgressFn& progress) {
        PictureFile picture;
        DecodeInto(picture, progress, {});
        return picture;
    }
    // The same into `picture` (as it is made, empty), told to `rowsReady`
    // as its rows are final, at least once when it succeeds. The memory it
    // has taken stays in `picture` when it throws: the rows told ready stay
    // where they are until the caller lets `picture` go.
    virtual void DecodeInto(PictureFile& picture, const ProgressFn& progress, const RowsReadyFn& rowsReady) = 0;

    // The threads that may take a large picture's fresh memory before the
    // decode writes it (first_touch.h): the processors free beside the
    // decode; 1, the default, none but the decode's own.
    void SetTouchThreads(int threads) { touchThreads_ = threads; }

protected:
    int touchThreads_ = 1;
};

using PictureReaderPtr = std::unique_ptr<PictureReader>;

}  // namespace kzhost
