#include "host/pictures/picture_types.h"

#include <cstdio>

namespace kzhost {

const char* FormatName(InputFormat format) {
    switch (format) {
        case InputFormat::Png: return "PNG";
        case InputFormat::Bmp: return "BMP";
        case InputFormat::Jpeg: return "JPEG";
    }
    return "?";
}

std::string DescribePixelCount(std::int64_t pixels) {
    char text[64];
    if (pixels % 1'000'000 == 0) {
        std::snprintf(text, sizeof text, "%lld megapixels", static_cast<long long>(pixels / 1'000'000));
    } else if (pixels >= 100'000) {
        std::snprintf(text, sizeof text, "%.1f megapixels", static_cast<double>(pixels) / 1e6);
    } else {
        std::snprintf(text, sizeof text, "%lld pixels", static_cast<long long>(pixels));
    }
    return text;
}

std::string DescribePictureSize(std::int64_t width, std::int64_t height) {
    // Sizes from headers fit 32 bits each, so the product fits 64.
    return std::to_string(width) + " \u00D7 " + std::to_string(height) + " pixels (" +
           DescribePixelCount(width * height) + ")";
}

}  // namespace kzhost
