#pragma once
// kzhost's strings: file names and the command line are UTF-16 (as the
// system holds them), messages are UTF-8 until they reach the console.
#include <string>

namespace kzhost {

std::wstring Widen(const std::string& utf8);
std::string Utf8(const std::wstring& text);

// Bytes in a code page (932 for Shift-JIS) as UTF-16.
std::wstring FromCodePage(unsigned codePage, const std::string& bytes);
// `text` in a code page, a character it lacks as its default character
// ('?'), never as a look-alike: a name shown is never another name.
std::string ToCodePage(unsigned codePage, const std::wstring& text);

// `text` in the process's ANSI code page, only when every character has its
// own exact form there: no best-fit substitute ("ｘ" for "x"), no default
// character. Returns false otherwise.
bool ToAnsiExactly(const std::wstring& text, std::string* ansi);

}  // namespace kzhost
