#pragma once
// BMP files: 24-bit, or 32-bit with an alpha mask (BITMAPV4HEADER) when the
// picture has alpha; refused when the file would not fit BMP's 32-bit sizes.
#include "host/pictures/picture_file.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

void EncodeBmp(const PictureFile& picture, const ByteSink& sink, const ProgressFn& progress);

}  // namespace kzhost
