// zlib inflates the deflate data in pieces, raw: the zlib header before it
// and the checksum after it are checked here, each in one place.
#include "host/pictures/png/png_inflate.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "host/pictures/picture_bytes.h"

namespace kzhost {
namespace {

std::string FaultMessage(InflateFault fault, const char* zlibText) {
    std::string text = InflateFaultText(fault);
    if (zlibText != nullptr) text += std::string(" (zlib: ") + zlibText + ")";
    return text;
}

// The zlib header's two bytes (CMF, FLG), checked as zlib checks them.
void CheckZlibHeader(const std::uint8_t* header) {
    const unsigned cmf = header[0], flg = header[1];
    if ((cmf * 256 + flg) % 31 != 0) throw InflateError(InflateFault::HeaderCheck);
    if ((cmf & 15) != 8) throw InflateError(InflateFault::NotDeflate);
    if ((cmf >> 4) > 7) throw InflateError(InflateFault::WindowTooLarge);
    if ((flg & 0x20) != 0) throw InflateError(InflateFault::PresetDictionary);
}

}  // namespace

const char* InflateFaultText(InflateFault fault) {
    switch (fault) {
        case InflateFault::Cut: return "the compressed PNG data ends before the picture is complete";
        case InflateFault::HeaderCheck: return "the compressed PNG data is damaged (its zlib header fails its check)";
        case InflateFault::NotDeflate:
            return "the compressed PNG data is damaged (its zlib header names a method other than deflate)";
        case InflateFault::WindowTooLarge:
            return "the compressed PNG data is damaged (its zlib header asks for a window above 32 KiB)";
        case InflateFault::PresetDictionary:
            return "the compressed PNG data is damaged (it asks for a preset dictionary, which PNG does not allow)";
        case InflateFault::Damaged: return "the compressed PNG data is damaged";
        case InflateFault::TooShort: return "the PNG picture data is shorter than its size (IDAT too short)";
        case InflateFault::TooLong: return "the PNG picture data is longer than its size (IDAT too long)";
        case InflateFault::NoChecksum: return "the compressed PNG data is damaged (no checksum)";
        case InflateFault::BadChecksum: return "the compressed PNG data is damaged (its adler32 checksum is wrong)";
        case InflateFault::TrailingData: return "the PNG file has data after the end of its compressed picture data";
        case InflateFault::NoMemory: return "not enough memory to inflate the PNG data";
    }
    return "the compressed PNG data is damaged";
}

InflateError::InflateError(InflateFault fault, const char* zlibText)
    : PictureError(FaultMessage(fault, zlibText)), fault_(fault) {}

PngInflater::PngInflater(StreamPieces pieces) : pieces_(std::move(pieces)) {
    if (!stream_.ready()) throw InflateError(InflateFault::NoMemory);
    std::uint8_t header[2];
    if (TakeBytes(header, 2) < 2) throw InflateError(InflateFault::Cut);
    CheckZlibHeader(header);
}

bool PngInflater::TakeInput() {
    if (stream_->avail_in > 0) return true;
    const std::uint8_t* data = nullptr;
    const std::size_t n = pieces_(data);
    if (n == 0) return false;
    stream_->next_in = const_cast<Bytef*>(data);
    stream_->avail_in = static_cast<uInt>(n);  // a piece is a chunk's, within 2 GiB
    return true;
}

std::size_t PngInflater::TakeBytes(std::uint8_t* out, std::size_t count) {
    std::size_t got = 0;
    while (got < count && TakeInput()) {
        const std::size_t n = std::min<std::size_t>(count - got, stream_->avail_in);
        std::memcpy(out + got, stream_->next_in, n);
        stream_->next_in += n;
        stream_->avail_in -= static_cast<uInt>(n);
        got += n;
    }
    return got;
}

void PngInflater::Inflate(std::uint8_t* out, std::size_t count) {
    stream_->next_out = out;
    stream_->avail_out = static_cast<uInt>(count);
    while (stream_->avail_out > 0 && !ended_) {
        if (!TakeInput()) throw InflateError(InflateFault::Cut);
        const int result = inflate(stream_.get(), Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            ended_ = true;
        } else if (result == Z_MEM_ERROR) {
            throw InflateError(InflateFault::NoMemory);
        } else if (result != Z_OK && result != Z_BUF_ERROR) {  // Z_BUF_ERROR: no progress without more input
            throw InflateError(InflateFault::Damaged, stream_->msg);
        }
    }
}

void PngInflater::Read(std::uint8_t* out, std::size_t count) {
    while (count > 0) {
        const std::size_t step = std::min(count, kZlibStepBytes);
        Inflate(out, step);
        if (stream_->avail_out > 0) throw InflateError(InflateFault::TooShort);
        adler_ = static_cast<std::uint32_t>(libdeflate_adler32(adler_, out, step));
        out += step;
        count -= step;
    }
}

void PngInflater::Finish() {
    std::uint8_t extra;
    Inflate(&extra, 1);
    if (stream_->avail_out == 0) throw InflateError(InflateFault::TooLong);
    std::uint8_t check[5];
    const std::size_t after = TakeBytes(check, 5);
    if (after < 4) throw InflateError(InflateFault::NoChecksum);
    if (Be32(check) != adler_) throw InflateError(InflateFault::BadChecksum);
    if (after > 4) throw InflateError(InflateFault::TrailingData);
}

}  // namespace kzhost
