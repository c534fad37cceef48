// PngInflater: zlib inflates the deflate data in pieces (raw, as the zlib
// header and the checksum around it are checked here). InflatePngData:
// libdeflate inflates the whole stream in one call; it says only that a
// stream is bad, so a stream it refuses is inflated again by zlib, whose
// messages say where.
#include "host/pictures/png/png_inflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "host/pictures/picture_bytes.h"
#include "host/pictures/picture_types.h"

namespace kzhost {
namespace {

const char kTooShort[] = "the PNG picture data is shorter than its size (IDAT too short)";
const char kTooLong[] = "the PNG picture data is longer than its size (IDAT too long)";
const char kCutShort[] = "the compressed PNG data ends before the picture is complete";
const char kPresetDictionary[] =
    "the compressed PNG data is damaged (it asks for a preset dictionary, which PNG does not allow)";

// zlib over the stream, for the message about a stream that libdeflate
// refused or whose header is broken. Always throws.
class pi_Diagnosis {
public:
    pi_Diagnosis(const std::uint8_t* stream, std::size_t size) : in_(stream), left_(size) {
        std::memset(&stream_, 0, sizeof stream_);
        if (inflateInit(&stream_) != Z_OK) throw PictureError("not enough memory to inflate the PNG data");
    }
    ~pi_Diagnosis() { inflateEnd(&stream_); }
    pi_Diagnosis(const pi_Diagnosis&) = delete;
    pi_Diagnosis& operator=(const pi_Diagnosis&) = delete;

    [[noreturn]] void Run(std::uint8_t* out, std::size_t size) {
        while (size > 0) {
            const auto step = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
            stream_.next_out = out;
            stream_.avail_out = step;
            while (stream_.avail_out > 0) {
                if (Inflate() == Z_STREAM_END && stream_.avail_out > 0) throw PictureError(kTooShort);
            }
            out += step;
            size -= step;
        }
        std::uint8_t extra;
        stream_.next_out = &extra;
        stream_.avail_out = 1;
        Inflate();
        if (stream_.avail_out == 0) throw PictureError(kTooLong);
        // zlib took what libdeflate did not: still not a stream to trust.
        throw PictureError("the compressed PNG data is damaged");
    }

private:
    int Inflate() {
        if (stream_.avail_in == 0) {
            if (left_ == 0) throw PictureError(kCutShort);
            const auto step = static_cast<uInt>(std::min<std::size_t>(left_, 1u << 30));
            stream_.next_in = const_cast<Bytef*>(in_);
            stream_.avail_in = step;
            in_ += step;
            left_ -= step;
        }
        const int result = inflate(&stream_, Z_NO_FLUSH);
        if (result == Z_OK || result == Z_STREAM_END) return result;
        if (result == Z_MEM_ERROR) throw PictureError("not enough memory to inflate the PNG data");
        if (result == Z_NEED_DICT) throw PictureError(kPresetDictionary);
        if (result == Z_BUF_ERROR) return Z_OK;  // no progress possible with this input: take more
        std::string text = "the compressed PNG data is damaged";
        if (stream_.msg != nullptr) text += std::string(" (zlib: ") + stream_.msg + ")";
        throw PictureError(text);
    }

    const std::uint8_t* in_;
    std::size_t left_;
    z_stream stream_;
};

struct pi_FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

void InflatePngData(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t size) {
    // The zlib header, as zlib checks it; a broken one is zlib's to word.
    const bool header = inSize >= 2 && (in[0] * 256u + in[1]) % 31 == 0 && (in[0] & 15) == 8 && (in[0] >> 4) <= 7;
    if (header) {
        if ((in[1] & 0x20) != 0) throw PictureError(kPresetDictionary);
        const std::unique_ptr<libdeflate_decompressor, pi_FreeDecompressor> inflater(libdeflate_alloc_decompressor());
        if (!inflater) throw PictureError("not enough memory to inflate the PNG data");
        std::size_t inUsed = 0, outMade = 0;
        const libdeflate_result result =
            libdeflate_deflate_decompress_ex(inflater.get(), in + 2, inSize - 2, out, size, &inUsed, &outMade);
        if (result == LIBDEFLATE_INSUFFICIENT_SPACE) throw PictureError(kTooLong);
        if (result == LIBDEFLATE_SUCCESS) {
            if (outMade != size) throw PictureError(kTooShort);
            // The deflate stream has ended with every byte: its checksum, and
            // nothing after it.
            const std::size_t after = inSize - 2 - inUsed;
            if (after < 4) throw PictureError("the compressed PNG data is damaged (no checksum)");
            const std::uint8_t* check = in + 2 + inUsed;
            if (Be32(check) != libdeflate_adler32(1, out, size)) {
                throw PictureError("the compressed PNG data is damaged (zlib: incorrect data check)");
            }
            if (after > 4) throw PictureError("the PNG file has data after the end of its compressed picture data");
            return;
        }
    }
    pi_Diagnosis(in, inSize).Run(out, size);
}

PngInflater::PngInflater(StreamPieces pieces) : pieces_(std::move(pieces)) {
    std::memset(&stream_, 0, sizeof stream_);
    // The zlib header, as zlib checks it; a broken one is zlib's to word.
    std::uint8_t in[2];
    const std::size_t got = TakeBytes(in, 2);
    const bool header = got == 2 && (in[0] * 256u + in[1]) % 31 == 0 && (in[0] & 15) == 8 && (in[0] >> 4) <= 7;
    if (!header) {
        std::uint8_t out = 0;
        pi_Diagnosis(in, got).Run(&out, 1);
    }
    if ((in[1] & 0x20) != 0) throw PictureError(kPresetDictionary);
    if (inflateInit2(&stream_, -15) != Z_OK) throw PictureError("not enough memory to inflate the PNG data");
}

PngInflater::~PngInflater() { inflateEnd(&stream_); }

bool PngInflater::TakeInput() {
    if (stream_.avail_in > 0) return true;
    const std::uint8_t* data = nullptr;
    const std::size_t n = pieces_(data);
    if (n == 0) return false;
    stream_.next_in = const_cast<Bytef*>(data);
    stream_.avail_in = static_cast<uInt>(n);
    return true;
}

std::size_t PngInflater::TakeBytes(std::uint8_t* out, std::size_t count) {
    std::size_t got = 0;
    while (got < count && TakeInput()) {
        const std::size_t n = std::min<std::size_t>(count - got, stream_.avail_in);
        std::memcpy(out + got, stream_.next_in, n);
        stream_.next_in += n;
        stream_.avail_in -= static_cast<uInt>(n);
        got += n;
    }
    return got;
}

void PngInflater::Inflate(std::uint8_t* out, std::size_t count) {
    stream_.next_out = out;
    stream_.avail_out = static_cast<uInt>(count);
    while (stream_.avail_out > 0 && !ended_) {
        if (!TakeInput()) throw PictureError(kCutShort);
        const int result = inflate(&stream_, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            ended_ = true;
        } else if (result == Z_MEM_ERROR) {
            throw PictureError("not enough memory to inflate the PNG data");
        } else if (result != Z_OK && result != Z_BUF_ERROR) {  // Z_BUF_ERROR: no progress without more input
            std::string text = "the compressed PNG data is damaged";
            if (stream_.msg != nullptr) text += std::string(" (zlib: ") + stream_.msg + ")";
            throw PictureError(text);
        }
    }
}

void PngInflater::Read(std::uint8_t* out, std::size_t count) {
    while (count > 0) {
        const auto step = std::min<std::size_t>(count, 1u << 30);
        Inflate(out, step);
        if (stream_.avail_out > 0) throw PictureError(kTooShort);
        adler_ = static_cast<std::uint32_t>(libdeflate_adler32(adler_, out, step));
        out += step;
        count -= step;
    }
}

void PngInflater::Finish() {
    std::uint8_t extra;
    Inflate(&extra, 1);
    if (stream_.avail_out == 0) throw PictureError(kTooLong);
    // The deflate stream has ended with every byte: its checksum, and
    // nothing after it.
    std::uint8_t check[5];
    const std::size_t after = TakeBytes(check, 5);
    if (after < 4) throw PictureError("the compressed PNG data is damaged (no checksum)");
    if (Be32(check) != adler_) throw PictureError("the compressed PNG data is damaged (zlib: incorrect data check)");
    if (after > 4) throw PictureError("the PNG file has data after the end of its compressed picture data");
}

}  // namespace kzhost
