#pragma once
// What the output formats' table (output_formats.h) takes of PNG: its size
// check and its result coder. A PNG file holds all the metadata kzhost
// keeps (its chunks take 2 GB). Plain C++.
#include <cstdint>
#include <memory>

#include "host/pictures/result_coder.h"

namespace kzhost {

// The most pixels a side that a PNG header gives (2^31 - 1).
constexpr std::int64_t kMaxPngSide = 0x7FFFFFFF;

// Throws a PictureError when a PNG file cannot hold a picture this size.
void CheckPngSize(std::int64_t width, std::int64_t height, bool alpha);

// Grey, grey and alpha, RGB or RGBA, as the shape and `grey` say.
std::unique_ptr<ResultCoder> MakePngCoder(const ResultShape& shape, bool grey, const ResultSink& sink);

}  // namespace kzhost
