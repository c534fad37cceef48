#include "host/pictures/picture_size.h"

#include <cstdio>

namespace kzhost {
namespace {

std::string ps_Megapixels(std::int64_t pixels) {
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

}  // namespace

std::string DescribePictureSize(std::int64_t width, std::int64_t height) {
    // Sizes from headers fit 32 bits each, so the product fits 64.
    return std::to_string(width) + " \u00D7 " + std::to_string(height) + " pixels (" + ps_Megapixels(width * height) +
           ")";
}

void CheckPictureSize(std::int64_t width, std::int64_t height, const DecodeLimits& limits) {
    if (width <= 0 || height <= 0) {
        throw PictureError("the picture is " + std::to_string(width) + " \u00D7 " + std::to_string(height) +
                           " pixels, which holds no pixel");
    }
    if (width > kMaxRunWidth) {
        throw PictureTooLarge("the picture is " + std::to_string(width) + " pixels wide, above the " +
                           std::to_string(kMaxRunWidth) + " that the plug-in interface takes");
    }
    if (height > kMaxRunHeight) {
        throw PictureTooLarge("the picture is " + std::to_string(height) + " pixels high, above the " +
                           std::to_string(kMaxRunHeight) + " that the plug-in interface takes");
    }
    if (width * height > limits.maxPixels) {
        throw PictureTooLarge("the picture is " + DescribePictureSize(width, height) + ", above the limit of " +
                           ps_Megapixels(limits.maxPixels) + " (--max-pixels)");
    }
}

}  // namespace kzhost
