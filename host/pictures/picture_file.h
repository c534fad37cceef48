#pragma once
// A picture file's content as kzhost keeps it: the three colour bytes per
// pixel that the plug-in filters, and what the filter does not touch. Plain
// C++.
#include <cstdint>
#include <string>
#include <vector>

#include "host/pictures/picture.h"
#include "host/pictures/picture_metadata.h"

namespace kzhost {

struct PictureFile {
    // R, G, B per pixel, row 0 the top row as the picture is displayed.
    Picture colour;
    // One byte per pixel (255 opaque), or empty when the file has no alpha.
    std::vector<std::uint8_t> alpha;
    // The file stores greyscale: every colour pixel has R = G = B.
    bool grey = false;
    // The profile, resolution, colour chunks and EXIF that the result keeps.
    PictureMetadata metadata;
    // What the reader left out of a file it could still read (a damaged
    // chunk it dropped), one line each, without the file's name.
    std::vector<std::string> warnings;
};

}  // namespace kzhost
