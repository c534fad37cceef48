/*
 * Converts between picture files held in memory and packed 3-byte pixels, using stb_image and
 * stb_image_write. DecodePicture checks the dimensions against the limits below before it makes a
 * Picture, so later code can rely on them. EncodePicture gathers the writer's output in a vector
 * through io_Append.
 */
#include "host/image_io.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <memory>

#include "host/host_error.h"

namespace kzhost {
namespace {

// The plug-in's scratch block, (width + 25) * 28 bytes, and its per-cent
// arithmetic, row * 100, must stay within signed 32 bits.
constexpr std::int32_t kMaxWidth = INT_MAX / 28 - 25;
// INT_MAX / 100 is 21474836, and 21474836 * 100 = 2147483600 still fits; one row more would give
// 2147483700, past 2147483647.
constexpr std::int32_t kMaxHeight = INT_MAX / 100;

// Only the text is lowered, so `suffix` must be given in lower case: "A.PNG" matches ".png".
bool io_EndsWith(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    return std::equal(text.end() - static_cast<std::ptrdiff_t>(n), text.end(), suffix, [](char a, char b) {
        // The cast is needed because tolower is undefined for negative values, which a plain char
        // above 127 can have.
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

// Pixels from stb must go back through its own free function, on the error paths too.
struct io_StbFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// The writer may call this several times for one picture, so each piece is added at the end;
// `context` is the vector that EncodePicture passed.
void io_Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::optional<ImageFormat> FormatForPath(const std::string& path) {
    if (io_EndsWith(path, ".png")) return ImageFormat::Png;
    if (io_EndsWith(path, ".bmp")) return ImageFormat::Bmp;
    return std::nullopt;
}

Picture DecodePicture(const std::vector<std::uint8_t>& fileBytes, const std::string& displayName) {
    if (fileBytes.size() > static_cast<std::size_t>(INT_MAX)) {
        throw HostError(displayName + " is too large to read");
    }
    int width = 0, height = 0, channels = 0;
    // The final 3 makes stb deliver three channels whatever the file holds: grey is spread out and
    // alpha dropped. `channels` receives the file's own count.
    std::unique_ptr<stbi_uc, io_StbFree> pixels(stbi_load_from_memory(
        fileBytes.data(), static_cast<int>(fileBytes.size()), &width, &height, &channels, 3));
    if (!pixels) {
        throw HostError(displayName + " is not a picture that can be read (" + stbi_failure_reason() + ")");
    }
    if (width <= 0 || height <= 0 || width > kMaxWidth || height > kMaxHeight) {
        throw HostError(displayName + " is " + std::to_string(width) + "x" + std::to_string(height) +
                        " pixels, outside what the plug-in interface takes");
    }
    Picture picture = Picture::Blank(width, height);
    // stb's rows have no padding, so this copy relies on Blank laying them out alike: 320x240 is
    // 230400 bytes.
    std::memcpy(picture.pixels.data(), pixels.get(), picture.pixels.size());
    return picture;
}

std::vector<std::uint8_t> EncodePicture(const Picture& picture, ImageFormat format) {
    std::vector<std::uint8_t> out;
    // The PNG writer is told the row stride, while the BMP writer takes the rows as packed.
    const int ok = format == ImageFormat::Png
                       ? stbi_write_png_to_func(io_Append, &out, picture.width, picture.height, 3,
                                                picture.pixels.data(), static_cast<int>(picture.rowBytes()))
                       : stbi_write_bmp_to_func(io_Append, &out, picture.width, picture.height, 3,
                                                picture.pixels.data());
    if (!ok) throw HostError("the result could not be encoded");
    return out;
}

}  // namespace kzhost
