#pragma once
// Text for the user: UTF-16 inside, written with WriteConsoleW to a console.
// Redirected to a file or pipe, it is written in the output code page of
// the console kzhost belongs to (what chcp sets), which type, more, findstr
// and PowerShell read a program's output by; chcp 65001 makes it UTF-8. A
// kzhost without any console (started detached, with pipes), or with a
// hidden one (wine's console for a Unix terminal, whose programs read
// UTF-8), writes UTF-8. Never a byte order mark: a pipe carries no file's
// start, and a program reading one takes it for text.
#include <functional>
#include <string>

namespace kzhost {

enum class Stream { Out, Err };

void WriteText(Stream stream, const std::wstring& text);
// `utf8` is UTF-8, as kzhost's messages are.
void WriteText(Stream stream, const std::string& utf8);
// Whether every character of `text` has its own form where the stream
// goes: in the console's output code page (GetConsoleOutputCP) for a
// console or a redirect from one, always in UTF-8. Where it has not, a
// message takes its plain form ("320x240" for "320×240") rather than a '?'.
bool CanShow(Stream stream, const std::wstring& text);
// Whether the stream is a console (a terminal, under wine) rather than a
// file or pipe.
bool IsConsole(Stream stream);
// The width in columns of the console window that the stream writes to; 0
// when it is no console.
int ConsoleColumns(Stream stream);
// Whether kzhost's console has a window and it is hidden: no one sees it
// or types into it. Wine's console for a Unix terminal is such a one.
bool ConsoleWindowHidden();
// In a worker process: what WriteText writes goes to `capture` instead, as
// UTF-8, so that kzhost tells it in the picture's turn; empty for the
// streams again.
void CaptureText(std::function<void(Stream stream, const std::string& utf8)> capture);

}  // namespace kzhost
