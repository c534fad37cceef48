#pragma once
// A coder per format for the result stream: a strip of the result's rows
// coded on any thread, and the coded strips put into the file in order.
// PNG filters and compresses each strip against the row above it
// (png/png_strip_coder.h) into one zlib stream (png/png_file_writer.h);
// BMP lays each strip's rows out bottom-up (bmp/bmp_writer.h) at their
// place in the file; JPEG compresses the strips in order as they are
// delivered (jpeg/jpeg_writer.h). The stream chooses one when it knows the
// file's layout. Plain C++.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "host/pictures/ordered_workers.h"
#include "host/pictures/result_shape.h"

namespace kzhost {

// A strip of the result as the stream hands it over: its rows of R, G, B
// one after another and, fixed before the strip was, the row above it.
struct ResultStrip {
    std::size_t index = 0;
    bool last = false;                    // the result's last strip
    std::int32_t firstRow = 0;
    std::size_t rows = 0;
    const std::uint8_t* rgb = nullptr;    // rows * width * 3 bytes
    const std::uint8_t* above = nullptr;  // width * 3 bytes; nullptr for the first strip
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
};

// Each writes the file's start when made. PNG: greyscale or colour, with
// alpha when the shape has it. BMP and JPEG: throw a PictureError, before
// anything is written, when the file cannot hold the result. JPEG:
// greyscale (one component) or colour, never alpha, at the shape's quality.
std::unique_ptr<ResultCoder> MakePngCoder(const ResultShape& shape, bool grey, const ResultSink& sink);
std::unique_ptr<ResultCoder> MakeBmpCoder(const ResultShape& shape, const ResultSink& sink);
std::unique_ptr<ResultCoder> MakeJpegCoder(const ResultShape& shape, bool grey, const ResultSink& sink);

}  // namespace kzhost
