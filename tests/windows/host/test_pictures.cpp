/*
 * Makes test pictures from fixed formulas, so each run gets the same bytes, and passes them
 * through stb in memory. EncodePicture collects the encoder's output into a vector, and the
 * decoders turn file bytes back into three-channel pixels that can be compared with
 * ExpectedContour, which hands the filtering to the reference code.
 */
#include "windows/host/test_pictures.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>

#include "contour_reference.h"
#include "windows/host/test_files.h"

namespace {

// stb may deliver a file in several pieces, so each one is added at the end; context is the vector
// passed to the encoder.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

}  // namespace

RgbPicture FixturePicture() {
    RgbPicture p{7, 5, {}};
    std::uint32_t state = 12345;
    for (int i = 0; i < p.width * p.height * 3; ++i) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23, since the low bits of such a generator repeat quickly; the first
        // byte is 220.
        p.bytes.push_back(static_cast<std::uint8_t>(state >> 16));
    }
    // A black pixel on white neighbours and a white one on black: both clamps.
    auto set = [&](int x, int y, std::uint8_t v) {
        // All three channels are set, so each reaches the limits: for direction 0 the pixel at (2,
        // 1) gives 2 x 1020 - 0 = 2040, cut to 255, and the one at (5, 3) gives 0 - 2040, cut to
        // 0.
        for (int c = 0; c < 3; ++c) p.bytes[static_cast<std::size_t>((y * p.width + x) * 3 + c)] = v;
    };
    set(2, 1, 0);
    set(1, 1, 255); set(3, 1, 255); set(2, 0, 255); set(2, 2, 255);
    set(5, 3, 255);
    set(4, 3, 0); set(6, 3, 0); set(5, 2, 0); set(5, 4, 0);
    return p;
}

std::vector<std::uint8_t> EncodePicture(const RgbPicture& picture, const std::string& extension) {
    std::vector<std::uint8_t> out;
    if (extension == "png") {
        stbi_write_png_to_func(Append, &out, picture.width, picture.height, 3, picture.bytes.data(), picture.width * 3);
    } else if (extension == "bmp") {
        stbi_write_bmp_to_func(Append, &out, picture.width, picture.height, 3, picture.bytes.data());
    } else if (extension == "tga") {
        stbi_write_tga_to_func(Append, &out, picture.width, picture.height, 3, picture.bytes.data());
    } else if (extension == "jpg") {
        // JPEG is lossy even at quality 90, so decoded pixels need not equal the source.
        stbi_write_jpg_to_func(Append, &out, picture.width, picture.height, 3, picture.bytes.data(), 90);
    }
    // Still empty when the extension is none of the four.
    return out;
}

RgbPicture DecodePictureFile(const std::string& path) { return DecodePictureBytes(ReadBytes(path)); }

RgbPicture DecodePictureBytes(const std::vector<std::uint8_t>& file) {
    RgbPicture picture;
    int width = 0, height = 0, channels = 0;
    // The final 3 makes stb convert grey or alpha pictures to three channels; channels receives
    // the file's own count.
    stbi_uc* pixels = file.empty() ? nullptr
                                   : stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height,
                                                           &channels, 3);
    if (pixels == nullptr) return picture;
    picture.width = width;
    picture.height = height;
    picture.bytes.assign(pixels, pixels + width * height * 3);
    stbi_image_free(pixels);
    return picture;
}

RgbPicture PatternPicture(int width, int height) {
    RgbPicture p{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The max avoids dividing by zero in a picture one pixel wide; otherwise the ramp ends
            // at exactly 255.
            p.bytes.push_back(static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1)));
            p.bytes.push_back(static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1)));
            // Squares of 8 pixels alternate by 200, plus at most 49, so the sum fits a byte: (9,
            // 3) gives 200 + 27 = 227.
            p.bytes.push_back(static_cast<std::uint8_t>(((x / 8 + y / 8) % 2) * 200 + (x * y) % 50));
        }
    }
    return p;
}

RgbPicture ExpectedContour(const RgbPicture& source, int direction, bool achromatic) {
    const contour_reference::Picture in{source.width, source.height, source.bytes};
    return RgbPicture{source.width, source.height,
                      contour_reference::Contour(in, direction, achromatic).bytes};
}
