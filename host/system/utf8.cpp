/*
 * Walks wide text once, joining surrogate pairs into code points and writing each as one to four
 * UTF-8 bytes. Malformed units become U+FFFD, so the conversion has no failure result.
 */
#include "host/system/utf8.h"

#include <cstdint>

namespace kzhost {
namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

bool IsHigh(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Takes a code point up to U+10FFFF that is no surrogate; the caller filters the rest. U+3042
// gives E3 81 82.
void Append(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string WideToUtf8(const std::wstring& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<std::uint32_t>(text[i]);
        if (IsHigh(u) && i + 1 < text.size() && IsLow(static_cast<std::uint32_t>(text[i + 1]))) {
            // Stepping i consumes the low half, which would otherwise come round again as a lone
            // surrogate.
            const auto low = static_cast<std::uint32_t>(text[++i]);
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            Append(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        } else if (IsHigh(u) || IsLow(u) || u > 0x10FFFF) {
            Append(out, kReplacement);
        } else {
            Append(out, u);
        }
    }
    return out;
}

}  // namespace kzhost
