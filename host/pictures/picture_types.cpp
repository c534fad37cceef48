/*
 * Puts format names, pixel counts and picture sizes into words for messages, and wraps bytes in
 * memory as a ByteSource. DescribePictureSize sets the two sides before the count that
 * DescribePixelCount words.
 */
#include "host/pictures/picture_types.h"
#include "host/pictures/message_language.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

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
    // The unit words of the messages' language (message_language.h).
    const bool japanese = MessageLanguage() == Language::Japanese;
    char text[64];
    // Whole millions print without a decimal: 2000000 gives "2 megapixels". Zero lands here too.
    if (pixels % 1'000'000 == 0) {
        std::snprintf(text, sizeof text, japanese ? "%lld メガピクセル" : "%lld megapixels",
                      static_cast<long long>(pixels / 1'000'000));
    } else if (pixels >= 100'000) {
        // One decimal, rounded: 1920 by 1080 is 2073600 and gives "2.1 megapixels".
        std::snprintf(text, sizeof text, japanese ? "%.1f メガピクセル" : "%.1f megapixels",
                      static_cast<double>(pixels) / 1e6);
    } else {
        std::snprintf(text, sizeof text, japanese ? "%lld 画素" : "%lld pixels", static_cast<long long>(pixels));
    }
    return text;
}

std::string DescribePictureSize(std::int64_t width, std::int64_t height) {
    // Sizes from headers fit 32 bits each, so the product fits 64.
    if (MessageLanguage() == Language::Japanese) {
        return std::to_string(width) + " \u00D7 " + std::to_string(height) + " \u753B\u7D20\uFF08" +
               DescribePixelCount(width * height) + "\uFF09";
    }
    return std::to_string(width) + " \u00D7 " + std::to_string(height) + " pixels (" +
           DescribePixelCount(width * height) + ")";
}

// The source holds the pointer, not a copy, so the bytes must outlive it. Its range test subtracts
// instead of adding offset and count, whose sum could wrap round and pass.
ByteSource MemorySource(const std::uint8_t* data, std::size_t size) {
    return [data, size](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        // A reader that asks past the end is a fault of kzhost, never of the file.
        if (offset > size || count > size - offset) throw std::out_of_range("a read past the end of the bytes");
        // An empty source may hold a null pointer, which memcpy must not get even for no bytes.
        if (count > 0) std::memcpy(out, data + offset, count);
    };
}

}  // namespace kzhost
