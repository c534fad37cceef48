#pragma once
// stb_image's JPEG decoder, alone and kept inside kzhost's picture library.
#include <cstddef>
#include <cstdint>

namespace kzhost {

// RGB (3 bytes per pixel) into `rgb`, which holds width * height * 3
// bytes; false when stb refuses the data or finds another size.
// `outOfMemory` tells the one failure that is not the file's fault.
bool StbDecodeJpeg(const std::uint8_t* data, std::size_t size, int width, int height, std::uint8_t* rgb,
                   bool& outOfMemory);

}  // namespace kzhost
