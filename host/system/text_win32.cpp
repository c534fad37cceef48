#include "host/system/text.h"

#include <windows.h>

#include <initializer_list>

#include "host/system/utf8.h"

namespace kzhost {
namespace {

std::wstring ToWide(unsigned codePage, DWORD flags, const std::string& bytes) {
    if (bytes.empty()) return {};
    const int length = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (length <= 0) return std::wstring(bytes.begin(), bytes.end());
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), &text[0], length);
    return text;
}

}  // namespace

std::wstring Widen(const std::string& utf8) { return ToWide(CP_UTF8, 0, utf8); }

std::wstring FromCodePage(unsigned codePage, const std::string& bytes) { return ToWide(codePage, 0, bytes); }

std::string Utf8(const std::wstring& text) { return WideToUtf8(text); }

std::string ToCodePage(unsigned codePage, const std::wstring& text) {
    if (codePage == CP_UTF8) return Utf8(text);
    if (text.empty()) return {};
    // Some code pages (the ISO-2022 and stateful ones) take no flags.
    for (const DWORD flags : {static_cast<DWORD>(WC_NO_BEST_FIT_CHARS), static_cast<DWORD>(0)}) {
        const int length = WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr,
                                               0, nullptr, nullptr);
        if (length <= 0) continue;
        std::string bytes(static_cast<std::size_t>(length), '\0');
        WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), &bytes[0], length, nullptr,
                            nullptr);
        return bytes;
    }
    return Utf8(text);
}

bool ToAnsiExactly(const std::wstring& text, std::string* ansi) {
    ansi->clear();
    if (text.empty()) return true;
    const UINT codePage = GetACP();
    // UTF-8 as the ANSI code page expresses every character but takes
    // neither flag; elsewhere best fit is what must not happen.
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultCell = utf8 ? nullptr : &usedDefault;
    const int length = WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, usedDefaultCell);
    if (length <= 0 || usedDefault) return false;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()), &bytes[0], length, nullptr,
                        usedDefaultCell);
    if (usedDefault) return false;
    // A code page may still map two characters to one byte sequence; only a
    // faithful round trip names the same folder.
    if (ToWide(codePage, MB_ERR_INVALID_CHARS, bytes) != text) return false;
    *ansi = std::move(bytes);
    return true;
}

}  // namespace kzhost
