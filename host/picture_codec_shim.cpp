// TEMPORARY shim until the codec lands: stb behind the codec interface.
#include "host/picture_codec.h"
#include <stb_image.h>
#include <stb_image_write.h>
#include <cstring>
namespace kzhost {
// Decodes and encodes in-memory pictures through stb, as RGB with three bytes a pixel. A decode
// reads the header first, so the pixel limit applies before any pixels are decoded.
const char* FormatName(InputFormat f) { return f == InputFormat::Png ? "PNG" : f == InputFormat::Bmp ? "BMP" : "JPEG"; }
PictureInfo ReadPictureInfo(const std::uint8_t* data, std::size_t size) {
    int w, h, c; if (!stbi_info_from_memory(data, (int)size, &w, &h, &c)) throw PictureError("not a picture");
    return {InputFormat::Png, w, h};
}
PictureFile DecodePictureFile(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits, const ProgressFn&) {
    PictureInfo info = ReadPictureInfo(data, size);
    // Both sides are 64-bit, so the product cannot wrap: 100000 x 100000 gives 10^10, over the
    // default limit of 10^9.
    if (info.width * info.height > limits.maxPixels) throw PictureError("too many pixels");
    // The last argument makes stb convert to three channels, whatever count the file has, which it
    // reports in c.
    int w, h, c; unsigned char* p = stbi_load_from_memory(data, (int)size, &w, &h, &c, 3);
    if (!p) throw PictureError(stbi_failure_reason());
    PictureFile f; f.colour = Picture::Blank(w, h); std::memcpy(f.colour.pixels.data(), p, f.colour.pixels.size()); stbi_image_free(p);
    return f;
}
// stb hands back ctx untouched; it is the address of the caller's sink, which outlives the
// synchronous write.
static void app(void* ctx, void* d, int n) { (*(const ByteSink*)ctx)((const std::uint8_t*)d, n); }
void EncodePictureFile(const PictureFile& p, OutputFormat format, const ByteSink& sink, const ProgressFn&) {
    if (format == OutputFormat::Png) stbi_write_png_to_func(app, (void*)&sink, p.colour.width, p.colour.height, 3, p.colour.pixels.data(), (int)p.colour.rowBytes());
    else stbi_write_bmp_to_func(app, (void*)&sink, p.colour.width, p.colour.height, 3, p.colour.pixels.data());
}
}
