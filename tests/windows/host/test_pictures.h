#pragma once
// Pictures for the kzhost tests: a small asymmetric fixture, picture files
// written and read back with stb, and what the contour filter must make of
// a picture, computed straight from its definition in two dimensions.
#include <cstdint>
#include <string>
#include <vector>

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // rows of width * 3 bytes, row 0 first

    bool operator==(const RgbPicture& other) const {
        return width == other.width && height == other.height && bytes == other.bytes;
    }
};

// 7x5, no two rows or columns alike, no symmetry, dark and bright spots
// that drive the filter into both clamps.
RgbPicture FixturePicture();

// A smooth picture with edges, of any size, for files larger than the fixture.
RgbPicture PatternPicture(int width, int height);

// `extension` is "png", "bmp", "tga" or "jpg".
std::vector<std::uint8_t> EncodePicture(const RgbPicture& picture, const std::string& extension);
// The file as 3 bytes per pixel; width 0 when it is no picture.
RgbPicture DecodePictureFile(const std::string& path);
RgbPicture DecodePictureBytes(const std::vector<std::uint8_t>& file);

// direction 0: 2 x (the four direct neighbours) - 8 x the pixel, any other
// direction the negation, per byte, neighbours outside the picture taken
// from the nearest edge pixel; clamped to 0..255; then with `achromatic`
// every byte becomes the truncated mean of its pixel's three.
RgbPicture ExpectedContour(const RgbPicture& source, int direction, bool achromatic);
