/*
 * Integers are put together from single bytes, so the result depends neither on the machine's byte
 * order nor on the alignment of the pointer, and no length is checked on reading or writing.
 */
#pragma once
// Fixed-size integers read from a file's bytes; the caller has checked that
// they are there.
#include <cstdint>

namespace kzhost {

inline std::uint32_t Be16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) << 8 | p[1]; }
inline std::uint32_t Be32(const std::uint8_t* p) {
    // The cast comes before the shift, as a byte promotes to int and 0x80 shifted by 24 would not
    // fit one.
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
inline std::uint32_t Le16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[1]) << 8 | p[0]; }
inline std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
           static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}
inline void PutBe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}
inline void PutLe16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutLe32(std::uint8_t* p, std::uint32_t v) {
    // PutLe16 keeps the low 16 bits only, so v needs no mask.
    PutLe16(p, v);
    PutLe16(p + 2, v >> 16);
}

}  // namespace kzhost
