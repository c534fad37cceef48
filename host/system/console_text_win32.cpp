#include "host/system/console_text.h"

#include <windows.h>

#include "host/system/text.h"

namespace kzhost {
namespace {

HANDLE Handle(Stream stream) { return GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE); }

// The code page of redirected text: the console's output code page, which
// is 0 when the process has no console.
unsigned RedirectedCodePage() {
    const UINT codePage = GetConsoleOutputCP();
    return codePage != 0 && !ConsoleWindowHidden() ? codePage : CP_UTF8;
}

std::function<void(Stream, const std::string&)> captured;

// Whether each character of `text` has an exact form in `codePage`: no
// best fit, no default character.
bool FitsCodePage(unsigned codePage, const std::wstring& text) {
    if (codePage == CP_UTF8 || codePage == CP_UTF7 || text.empty()) return true;
    BOOL usedDefault = FALSE;
    const int length = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, &usedDefault);
    return length > 0 && !usedDefault;
}

}  // namespace

void CaptureText(std::function<void(Stream stream, const std::string& utf8)> capture) { captured = std::move(capture); }

bool CanShow(Stream stream, const std::wstring& text) {
    DWORD mode = 0;
    if (GetConsoleMode(Handle(stream), &mode)) {
        const UINT codePage = GetConsoleOutputCP();
        return codePage == 0 || FitsCodePage(codePage, text);
    }
    return FitsCodePage(RedirectedCodePage(), text);
}

bool ConsoleWindowHidden() {
    const HWND window = GetConsoleWindow();
    return window != nullptr && !IsWindowVisible(window);
}

bool IsConsole(Stream stream) {
    DWORD mode = 0;
    return GetConsoleMode(Handle(stream), &mode) != 0;
}

int ConsoleColumns(Stream stream) {
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    if (!GetConsoleScreenBufferInfo(Handle(stream), &info)) return 0;
    // A line wraps at the buffer's width; only the window's part is seen.
    const int window = info.srWindow.Right - info.srWindow.Left + 1;
    return window > 0 && window < info.dwSize.X ? window : info.dwSize.X;
}

void WriteText(Stream stream, const std::wstring& text) {
    if (captured) {
        captured(stream, Utf8(text));
        return;
    }
    const HANDLE handle = Handle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
    DWORD mode = 0, done = 0;
    if (GetConsoleMode(handle, &mode)) {
        WriteConsoleW(handle, text.data(), static_cast<DWORD>(text.size()), &done, nullptr);
        return;
    }
    const std::string bytes = ToCodePage(RedirectedCodePage(), text);
    WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
}

void WriteText(Stream stream, const std::string& utf8) {
    if (captured) {
        captured(stream, utf8);
        return;
    }
    WriteText(stream, Widen(utf8));
}

}  // namespace kzhost
