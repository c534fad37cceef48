#pragma once
// Text for the user: UTF-16 inside, written with WriteConsoleW to a console
// and as UTF-8 to a file or pipe (wine hands a terminal over either way).
#include <string>

namespace kzhost {

enum class Stream { Out, Err };

void WriteText(Stream stream, const std::wstring& text);
// `utf8` is UTF-8, as kzhost's messages are.
void WriteText(Stream stream, const std::string& utf8);
// Whether the stream is a console (a terminal, under wine) rather than a
// file or pipe.
bool IsConsole(Stream stream);
// The width in columns of the console window that the stream writes to; 0
// when it is no console.
int ConsoleColumns(Stream stream);

}  // namespace kzhost
