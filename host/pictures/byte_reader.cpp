/*
 * Serves a file's bytes from one buffer that slides forward as they are taken. Seek only moves the
 * offset; the source is asked again when Take finds that offset outside the buffer.
 */
#include "host/pictures/byte_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kzhost {
namespace {

// Large enough that a read costs little next to the work on its bytes.
constexpr std::size_t kBufferBytes = 1 << 20;

}  // namespace

ByteReader::ByteReader(ByteSource source, std::uint64_t size)
    : source_(std::move(source)),
      size_(size),
      buffer_(static_cast<std::size_t>(std::min<std::uint64_t>(size, kBufferBytes))) {}

void ByteReader::Seek(std::uint64_t offset) { offset_ = offset; }

void ByteReader::Fill() {
    if (offset_ >= bufferStart_ && offset_ < bufferStart_ + buffered_) return;
    bufferStart_ = offset_;
    // Cut at the file's end, so the source is not asked for bytes beyond it.
    buffered_ = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), size_ - offset_));
    source_(bufferStart_, buffer_.data(), buffered_);
}

std::size_t ByteReader::Take(const std::uint8_t*& data, std::size_t count) {
    Fill();
    const auto at = static_cast<std::size_t>(offset_ - bufferStart_);
    const std::size_t n = std::min(count, buffered_ - at);
    data = buffer_.data() + at;
    offset_ += n;
    return n;
}

void ByteReader::Read(std::uint8_t* out, std::size_t count) {
    // A request may span several refills. At the file's end Take gives 0 bytes and the loop would
    // not finish, hence the caller's check.
    while (count > 0) {
        const std::uint8_t* data = nullptr;
        const std::size_t n = Take(data, count);
        std::memcpy(out, data, n);
        out += n;
        count -= n;
    }
}

}  // namespace kzhost
