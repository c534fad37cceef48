// stb_image's code for JPEG only, its functions static to this file so that
// it cannot meet the copy that kz_stb holds.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include <cstring>

#include "host/pictures/stb_jpeg.h"

namespace kzhost {

bool StbDecodeJpeg(const std::uint8_t* data, std::size_t size, int width, int height, std::uint8_t* rgb,
                   bool& outOfMemory) {
    outOfMemory = false;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 3);
    if (pixels == nullptr) {
        const char* reason = stbi_failure_reason();
        outOfMemory = reason != nullptr && std::strcmp(reason, "outofmem") == 0;
        return false;
    }
    const bool same = w == width && h == height;
    if (same) std::memcpy(rgb, pixels, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    stbi_image_free(pixels);
    return same;
}

}  // namespace kzhost
