#pragma once
// What the output formats' table (output_formats.h) takes of JPEG: its size
// check, the metadata it leaves out and its result coder. Plain C++.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/pictures/picture_metadata.h"
#include "host/pictures/result_coder.h"

namespace kzhost {

// CheckJpegSize (jpeg_writer.h) as the table takes it: alpha, which a JPEG
// drops, does not count.
void CheckJpegResultSize(std::int64_t width, std::int64_t height, bool alpha);

// EXIF and a colour profile above what a JPEG's segments hold, and a
// resolution that its JFIF density cannot give.
std::vector<std::string> JpegLeftOut(const PictureMetadata& metadata, std::int64_t width, std::int64_t height,
                                     bool alpha);

// One component or Y Cb Cr, never alpha, at the shape's quality.
std::unique_ptr<ResultCoder> MakeJpegCoder(const ResultShape& shape, bool grey, const ResultSink& sink);

}  // namespace kzhost
