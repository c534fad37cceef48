#pragma once
// A file's bytes taken in order through a buffer of fixed size, so that a
// decoder never holds the whole file. Plain C++.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/pictures/picture_types.h"

namespace kzhost {

class ByteReader {
public:
    // `source` gives the bytes of a file of `size` bytes.
    ByteReader(ByteSource source, std::uint64_t size);

    std::uint64_t size() const { return size_; }
    std::uint64_t offset() const { return offset_; }
    // Goes on from `offset`, which must be within the file; the buffer is
    // kept when it holds that offset.
    void Seek(std::uint64_t offset);
    // Exactly `count` bytes, which the caller has checked the file holds.
    void Read(std::uint8_t* out, std::size_t count);
    // The next bytes in place, at most `count` and at least one (the caller
    // has checked the file holds `count`); valid until the next call.
    std::size_t Take(const std::uint8_t*& data, std::size_t count);

private:
    void Fill();

    ByteSource source_;
    std::uint64_t size_;
    std::uint64_t offset_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t bufferStart_ = 0;  // the file offset of buffer_[0]
    std::size_t buffered_ = 0;       // bytes in buffer_ from bufferStart_
};

}  // namespace kzhost
