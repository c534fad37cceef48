/*
 * Converts text between code pages and UTF-16 and writes it to the standard streams. Both
 * conversions call the Windows function twice, first to measure and then to fill a buffer of that
 * size. Lengths are passed explicitly, so no terminating zero is counted or written.
 */
#include "host/console_text.h"

#include <windows.h>

#include <vector>

namespace kzhost {

std::wstring FromCodePage(unsigned codePage, const std::string& bytes) {
    // MultiByteToWideChar takes a length of 0 as an error.
    if (bytes.empty()) return {};
    const int length = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    // When the conversion fails, each byte becomes one character, so that some text is still
    // returned.
    if (length <= 0) return std::wstring(bytes.begin(), bytes.end());
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], length);
    return text;
}

std::wstring FromAnsi(const std::string& bytes) { return FromCodePage(CP_ACP, bytes); }

namespace {

HANDLE ct_Handle(Stream stream) { return GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE); }

}  // namespace

bool IsConsole(Stream stream) {
    DWORD mode = 0;
    // GetConsoleMode fails for a file or pipe, which is the whole test.
    return GetConsoleMode(ct_Handle(stream), &mode) != 0;
}

void WriteText(Stream stream, const std::wstring& text) {
    const HANDLE handle = ct_Handle(stream);
    // A process may have no standard handle at all; its text is then dropped.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
    DWORD mode = 0, done = 0;
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
        return;
    }
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    if (length <= 0) return;
    std::vector<char> utf8(static_cast<std::size_t>(length));
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length, nullptr,
                        nullptr);
    WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &done, nullptr);
}

}  // namespace kzhost
