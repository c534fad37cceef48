#pragma once
// Picture files in memory: decoding whatever stb_image reads into 3 bytes per
// pixel, and encoding PNG or BMP. Plain C++; the files themselves are read
// and written elsewhere.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/picture.h"

namespace kzhost {

enum class ImageFormat { Png, Bmp };

// The output format named by the path's extension (case-insensitive).
std::optional<ImageFormat> FormatForPath(const std::string& path);

// Throws a HostError naming `displayName` when the bytes are not a picture
// that can be read, or one too large for the plug-in interface.
Picture DecodePicture(const std::vector<std::uint8_t>& fileBytes, const std::string& displayName);

std::vector<std::uint8_t> EncodePicture(const Picture& picture, ImageFormat format);

}  // namespace kzhost
