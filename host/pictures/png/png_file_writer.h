#pragma once
// The frame of a PNG file around its coded strips: the signature and
// header, the strips' deflate data joined into one zlib stream in IDAT
// chunks of at most a megabyte, the stream's checksum and IEND.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/pictures/picture_types.h"
#include "host/pictures/png/png_strip_coder.h"

namespace kzhost {

// A PNG file around its coded strips, in order: the signature and header,
// the caller's chunks, the strips' deflate data in IDAT chunks, the
// stream's checksum and IEND.
class PngFileWriter {
public:
    // colourType: 0 grey, 2 RGB, 4 grey and alpha, 6 RGBA.
    PngFileWriter(std::int64_t width, std::int64_t height, int colourType, const ByteSink& sink);
    // A chunk of the caller's after the header, before the picture data:
    // only before the first Strip.
    void Chunk(const char* type, const std::uint8_t* data, std::size_t size);
    void Strip(const PngStripCode& strip);
    void End();

    // The picture data so far, the zlib stream without its end, for it to be
    // read back: where the data of each IDAT chunk written lies in the file,
    // in order, then the bytes not yet written (pending()).
    struct Piece {
        std::uint64_t offset = 0;
        std::size_t size = 0;
    };
    const std::vector<Piece>& written() const { return written_; }
    const std::vector<std::uint8_t>& pending() const { return pending_; }

private:
    void Picture(const std::uint8_t* data, std::size_t size);
    void Flush();
    void Put(const std::uint8_t* data, std::size_t size);

    ByteSink sink_;
    std::uint64_t fileBytes_ = 0;
    std::vector<Piece> written_;
    std::vector<std::uint8_t> pending_;
    std::uint32_t adler_ = 1;
};

}  // namespace kzhost
