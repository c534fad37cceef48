#pragma once
// A JPEG's EXIF orientation (tag 0x0112), and the picture turned upright as
// viewers show it.
#include <cstddef>
#include <cstdint>

#include "host/pictures/picture_file.h"

namespace kzhost {

// 1 (upright) to 8, from an APP1 segment's payload; 1 when it is no EXIF
// payload or holds no valid orientation. Never throws: libjpeg calls it
// from its own frames.
int ReadExifOrientation(const std::uint8_t* payload, std::size_t size) noexcept;

// True for the orientations that swap width and height (5 to 8).
inline bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// `picture` as displayed under `orientation`.
void ApplyOrientation(PictureFile& picture, int orientation);

}  // namespace kzhost
