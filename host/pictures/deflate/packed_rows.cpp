/*
 * Packs a buffer into one raw deflate stream and restores it, each call with a libdeflate coder of
 * its own; the unpacked size is not stored with the bytes, so the caller has to keep it.
 */
#include "host/pictures/deflate/packed_rows.h"

#include <new>

#include "host/pictures/deflate/zlib_owners.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

std::vector<std::uint8_t> PackRows(const std::uint8_t* data, std::size_t size) {
    const UniqueCompressor compressor(libdeflate_alloc_compressor(1));
    if (!compressor) throw std::bad_alloc();
    std::vector<std::uint8_t> packed(libdeflate_deflate_compress_bound(compressor.get(), size));
    const std::size_t bytes = libdeflate_deflate_compress(compressor.get(), data, size, packed.data(), packed.size());
    packed.resize(bytes);
    // The resize alone would keep the worst-case allocation for as long as the result lives.
    packed.shrink_to_fit();
    return packed;
}

std::vector<std::uint8_t> UnpackRows(const std::vector<std::uint8_t>& packed, std::size_t size) {
    const UniqueDecompressor decompressor(libdeflate_alloc_decompressor());
    if (!decompressor) throw std::bad_alloc();
    std::vector<std::uint8_t> rows(size);
    std::size_t got = 0;
    // Given `got`, libdeflate also reports success for a stream that fills less than the room,
    // hence the second test.
    if (libdeflate_deflate_decompress(decompressor.get(), packed.data(), packed.size(), rows.data(), size, &got) !=
            LIBDEFLATE_SUCCESS ||
        got != size) {
        throw PictureError(PictureFault::GreyRowsDoNotUnpack);
    }
    return rows;
}

}  // namespace kzhost
