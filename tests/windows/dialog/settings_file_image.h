#pragma once
// Settings files as the dialog tests lay them down and read them back.
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace settings_image {

constexpr std::size_t kDirectionOffset = 56;
constexpr std::size_t kAchromaticOffset = 60;

inline void PutInt(std::vector<unsigned char>& bytes, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>(u >> (8 * i));
}

inline std::int32_t GetInt(const std::vector<unsigned char>& bytes, std::size_t offset) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= std::uint32_t{bytes[offset + i]} << (8 * i);
    return static_cast<std::int32_t>(u);
}

// A file of `size` bytes (70: longer than the record, so that any save,
// which cuts it to 64, shows) whose every byte differs from its neighbours,
// with the two settings at their offsets.
inline std::vector<unsigned char> Image(std::int32_t direction, std::int32_t achromatic,
                                        std::size_t size = 70) {
    std::vector<unsigned char> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(0x11 + 7 * i);
    PutInt(bytes, kDirectionOffset, direction);
    PutInt(bytes, kAchromaticOffset, achromatic);
    return bytes;
}

inline void Write(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::optional<std::vector<unsigned char>> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace settings_image
