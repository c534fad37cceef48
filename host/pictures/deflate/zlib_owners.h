#pragma once
// Owners of zlib's streams and of libdeflate's coders, each freed when it
// goes; a coder that could not be made is held as null, and a stream that
// could not be set up is not ready. Plain C++.
#include <cstddef>
#include <memory>

#include <libdeflate.h>
#include <zlib.h>

namespace kzhost {

// zlib counts bytes in uInt and uLong, 32 bits on Windows (LLP64): a larger
// buffer is handed over in steps of at most this many bytes.
constexpr std::size_t kZlibStepBytes = std::size_t{1} << 30;

struct CompressorFree {
    void operator()(libdeflate_compressor* compressor) const noexcept { libdeflate_free_compressor(compressor); }
};
struct DecompressorFree {
    void operator()(libdeflate_decompressor* decompressor) const noexcept {
        libdeflate_free_decompressor(decompressor);
    }
};
using UniqueCompressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;
using UniqueDecompressor = std::unique_ptr<libdeflate_decompressor, DecompressorFree>;

// A zlib stream: what the inflating and the deflating one share.
class ZlibStream {
public:
    ZlibStream(const ZlibStream&) = delete;
    ZlibStream& operator=(const ZlibStream&) = delete;

    // Set up: false when zlib had no memory or refused the parameters.
    bool ready() const { return ready_; }
    z_stream* get() { return &stream_; }
    z_stream* operator->() { return &stream_; }

protected:
    ZlibStream() = default;
    ~ZlibStream() = default;

    z_stream stream_{};
    bool ready_ = false;
};

// A zlib stream set up for inflating (inflateInit2), ended when it goes.
class InflateStream : public ZlibStream {
public:
    explicit InflateStream(int windowBits) noexcept { ready_ = inflateInit2(&stream_, windowBits) == Z_OK; }
    ~InflateStream() {
        if (ready_) inflateEnd(&stream_);
    }
};

// A zlib stream set up for deflating (deflateInit2), ended when it goes.
class DeflateStream : public ZlibStream {
public:
    DeflateStream(int level, int windowBits, int memoryLevel, int strategy) noexcept {
        ready_ = deflateInit2(&stream_, level, Z_DEFLATED, windowBits, memoryLevel, strategy) == Z_OK;
    }
    ~DeflateStream() {
        if (ready_) deflateEnd(&stream_);
    }
};

}  // namespace kzhost
