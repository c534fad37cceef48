#include "host/pictures/picture_size.h"

namespace kzhost {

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
                           DescribePixelCount(limits.maxPixels) + " (--max-pixels)");
    }
}

}  // namespace kzhost
