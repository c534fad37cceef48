#pragma once
// Text for the user: UTF-16 inside, written with WriteConsoleW to a console
// and as UTF-8 to a file or pipe (wine hands a terminal over either way).
#include <string>

namespace kzhost {

enum class Stream { Out, Err };

void WriteText(Stream stream, const std::wstring& text);
// Whether the stream is a console (a terminal, under wine) rather than a
// file or pipe.
bool IsConsole(Stream stream);

// Bytes in a code page (932 for Shift-JIS, CP_ACP for the process's ANSI
// code page, which is how paths arrive) as UTF-16.
std::wstring FromCodePage(unsigned codePage, const std::string& bytes);
std::wstring FromAnsi(const std::string& bytes);

}  // namespace kzhost
