#include "host/pictures/jpeg/jpeg_bit_buffer.h"

#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

// jdhuff.c's huff_entropy_decoder and jdphuff.c's phuff_entropy_decoder
// start alike in libjpeg-turbo 2 and 3: the public part (two methods and a
// boolean), then the bit buffer as kept between MCUs (a size_t on 64-bit
// systems, Windows' too, and the count of its unused bits).
#if !defined(LIBJPEG_TURBO_VERSION_NUMBER) || LIBJPEG_TURBO_VERSION_NUMBER < 2000000 || \
    LIBJPEG_TURBO_VERSION_NUMBER >= 4000000
#error "kzhost reads the Huffman bit buffer of libjpeg-turbo 2 or 3 only"
#endif

namespace kzhost {
namespace {

struct HuffmanDecoderStart {
    void (*startPass)(j_decompress_ptr);
    boolean (*decodeMcu)(j_decompress_ptr, JBLOCKROW*);
    boolean insufficientData;
    std::size_t getBuffer;
    int bitsLeft;
};

}  // namespace

int UnusedHuffmanBytes(const void* cinfo) {
    const auto* c = static_cast<const jpeg_decompress_struct*>(cinfo);
    const auto* decoder = reinterpret_cast<const HuffmanDecoderStart*>(c->entropy);
    if (decoder == nullptr || decoder->bitsLeft < 0) return 0;
    return decoder->bitsLeft / 8;
}

}  // namespace kzhost
