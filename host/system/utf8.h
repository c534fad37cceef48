#pragma once
// Wide text as UTF-8, in plain C++ so that the portable command line and
// the Win32 services write the same bytes. A wchar_t is a UTF-16 unit on
// Windows (a surrogate pair is one character) and a code point elsewhere.
#include <string>

namespace kzhost {

// `text` as UTF-8: a surrogate pair as its one character, a lone surrogate
// (or, with 32-bit wchar_t, a value past U+10FFFF) as U+FFFD, as Windows'
// own conversion gives it.
std::string WideToUtf8(const std::wstring& text);

}  // namespace kzhost
