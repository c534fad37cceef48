#pragma once
// A coder per format for the result stream: a strip of the result's rows
// coded on any thread, and the coded strips put into the file in order.
// PNG filters and compresses each strip against the row above it
// (png/png_strip_coder.h) into one zlib stream (png/png_file_writer.h);
// BMP lays each strip's rows out bottom-up (bmp/bmp_writer.h) at their
// place in the file; JPEG codes each strip (whole runs between restart
// markers) as its own piece of the one scan (jpeg/jpeg_scan_join.h). The
// stream chooses one when it knows the file's layout. Plain C++.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/pictures/ordered_workers.h"
#include "host/pictures/result_shape.h"

namespace kzhost {

// A strip of the result as the stream hands it over: its rows one after
// another and, fixed before the strip was, the row above it; R, G, B, or
// where `grey`, one byte a pixel (R = G = B).
struct ResultStrip {
    std::size_t index = 0;
    bool last = false;                    // the result's last strip
    std::int32_t firstRow = 0;
    std::size_t rows = 0;
    bool grey = false;
    const std::uint8_t* pixels = nullptr;  // rows * width * (grey ? 1 : 3) bytes
    const std::uint8_t* above = nullptr;   // one row of them; nullptr for the first strip
};

class ResultCoder {
public:
    virtual ~ResultCoder() = default;
    // The strip coded, on any thread, several at once. What it gives puts
    // the coded strip into the file: called in the strips' order, one at a
    // time.
    virtual OrderedWorkers::Delivery Code(const ResultStrip& strip) const = 0;
    // The file's end, after the last strip is in.
    virtual void End() = 0;

    // Whether a grey file's strips, once delivered, can be read back from
    // the file (through the sink's `read`): then the stream need not keep
    // them for a restart in colour. PNG and BMP can, given `read`; JPEG,
    // being lossy, cannot.
    virtual bool ReadsBack() const { return false; }
    // The next strip delivered, from the first, read back from the file:
    // `rows` rows from `firstRow` into `grey`, one byte a pixel (a grey
    // pixel's value). Only before the sink restarts; throws a PictureError
    // when the file does not give them back.
    virtual void ReadBack(std::int32_t /*firstRow*/, std::size_t /*rows*/, std::uint8_t* /*grey*/) {
        throw PictureError(PictureFault::ResultNotReadBack);
    }
};

// Each format's coder is made by its row in the output formats' table
// (output_formats.h), and writes the file's start when made, greyscale or
// colour (a strip of either kind goes into a file of either), with alpha
// when the shape has it and the format keeps it.

}  // namespace kzhost
