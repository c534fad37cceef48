#pragma once
// A JPEG's EXIF orientation (tag 0x0112, read by exif_block.h): the
// picture turned upright as viewers show it.

#include "host/pictures/picture_file.h"

namespace kzhost {

// True for the orientations that swap width and height (5 to 8).
inline bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// `picture` as displayed under `orientation`.
void ApplyOrientation(PictureFile& picture, int orientation);

}  // namespace kzhost
