#pragma once
// The bytes of a picture's pixels, owned, whose memory can be taken without
// filling it: a decoder that writes every byte anyway spares a pass over
// tens of megabytes (a zero-filled vector writes each page once more before
// the decode does). Otherwise it reads as a vector of bytes does. Plain C++.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace kzhost {

class PixelBytes {
public:
    using value_type = std::uint8_t;
    using iterator = std::uint8_t*;
    using const_iterator = const std::uint8_t*;

    PixelBytes() = default;
    // `size` bytes of `value`.
    PixelBytes(std::size_t size, std::uint8_t value) { assign(size, value); }
    PixelBytes(const PixelBytes& other) { CopyFrom(other.data(), other.size()); }
    PixelBytes(PixelBytes&& other) noexcept { swap(other); }
    PixelBytes& operator=(const PixelBytes& other) {
        if (this != &other) PixelBytes(other).swap(*this);
        return *this;
    }
    PixelBytes& operator=(PixelBytes&& other) noexcept {
        PixelBytes(std::move(other)).swap(*this);
        return *this;
    }
    // A copy of a vector's bytes (tests and fuzzers build pictures so).
    PixelBytes& operator=(const std::vector<std::uint8_t>& bytes) {
        PixelBytes copy;
        copy.CopyFrom(bytes.data(), bytes.size());
        copy.swap(*this);
        return *this;
    }

    // `size` bytes that hold nothing yet: the caller writes every one before
    // any is read, and hands the bytes to no one unless it did.
    static PixelBytes Unwritten(std::size_t size) {
        PixelBytes bytes;
        if (size > 0) bytes.bytes_.reset(new std::uint8_t[size]);
        bytes.size_ = size;
        return bytes;
    }
    void assign(std::size_t size, std::uint8_t value) {
        PixelBytes bytes = Unwritten(size);
        if (size > 0) std::memset(bytes.data(), value, size);
        bytes.swap(*this);
    }

    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint8_t& operator[](std::size_t index) { return bytes_[index]; }
    const std::uint8_t& operator[](std::size_t index) const { return bytes_[index]; }
    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }

    void swap(PixelBytes& other) noexcept {
        bytes_.swap(other.bytes_);
        std::swap(size_, other.size_);
    }
    // The memory given back at once.
    void reset() { PixelBytes().swap(*this); }
    void clear() { reset(); }

    friend bool operator==(const PixelBytes& a, const PixelBytes& b) { return Equal(a, b.data(), b.size()); }
    friend bool operator!=(const PixelBytes& a, const PixelBytes& b) { return !(a == b); }
    friend bool operator==(const PixelBytes& a, const std::vector<std::uint8_t>& b) {
        return Equal(a, b.data(), b.size());
    }
    friend bool operator==(const std::vector<std::uint8_t>& a, const PixelBytes& b) { return b == a; }
    friend bool operator!=(const PixelBytes& a, const std::vector<std::uint8_t>& b) { return !(a == b); }
    friend bool operator!=(const std::vector<std::uint8_t>& a, const PixelBytes& b) { return !(b == a); }

private:
    void CopyFrom(const std::uint8_t* source, std::size_t size) {
        PixelBytes bytes = Unwritten(size);
        if (size > 0) std::memcpy(bytes.data(), source, size);
        bytes.swap(*this);
    }
    static bool Equal(const PixelBytes& a, const std::uint8_t* b, std::size_t size) {
        return a.size() == size && (size == 0 || std::memcmp(a.data(), b, size) == 0);
    }

    std::unique_ptr<std::uint8_t[]> bytes_;
    std::size_t size_ = 0;
};

inline void swap(PixelBytes& a, PixelBytes& b) noexcept { a.swap(b); }

}  // namespace kzhost
