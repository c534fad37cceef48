/*
 * Refuses a picture's size by throwing at the first limit it breaks, and returns silently when it
 * is within them all.
 */
#include "host/pictures/picture_size.h"

namespace kzhost {

void CheckPictureSize(std::int64_t width, std::int64_t height, const DecodeLimits& limits) {
    if (width <= 0 || height <= 0) {
        throw PictureError(PictureFault::SizeHoldsNoPixel, {{"width", width}, {"height", height}});
    }
    if (width > kMaxRunWidth) {
        throw PictureTooLarge(PictureFault::WiderThanInterface, {{"width", width}, {"most", kMaxRunWidth}});
    }
    if (height > kMaxRunHeight) {
        throw PictureTooLarge(PictureFault::HigherThanInterface, {{"height", height}, {"most", kMaxRunHeight}});
    }
    // Comes after the side checks, so both factors are positive and bounded before they are
    // multiplied; exactly maxPixels still passes.
    if (width * height > limits.maxPixels) {
        throw PictureTooLarge(PictureFault::AboveMaxPixels, {{"size", DescribePictureSize(width, height)},
                                                             {"most", DescribePixelCount(limits.maxPixels)}});
    }
}

}  // namespace kzhost
