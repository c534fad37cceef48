#pragma once
// What the output formats' table (output_formats.h) takes of BMP: its size
// check, the metadata it leaves out and its result coder. Plain C++.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/pictures/picture_metadata.h"
#include "host/pictures/result_coder.h"

namespace kzhost {

// Throws a PictureError when a BMP file cannot hold the picture in colour
// (its 4 GB and its header's 32-bit fields).
void CheckBmpSize(std::int64_t width, std::int64_t height, bool alpha);

// A colour profile that would take a colour BMP past 4 GB. EXIF, which a
// BMP has no place for, is left out without a word.
std::vector<std::string> BmpLeftOut(const PictureMetadata& metadata, std::int64_t width, std::int64_t height,
                                    bool alpha);

// 8-bit grey (no alpha), 24-bit or 32-bit; throws a PictureError, before
// anything is written, when a BMP file cannot hold the result in colour.
std::unique_ptr<ResultCoder> MakeBmpCoder(const ResultShape& shape, bool grey, const ResultSink& sink);

}  // namespace kzhost
