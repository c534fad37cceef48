#pragma once
// The order in which Explorer lists file names ("big2" before "big10"):
// on Windows the system's own rule (StrCmpLogicalW), and a portable rule
// for the native build and its tests. Plain C++ but for ExplorerCompare.
#include <string>

namespace kzhost {

// The portable rule: a run of digits against a run of digits compares as a
// number (of any length; leading zeros weigh nothing), a digit before any
// other character, other characters by their UTF-16 value with A to Z as
// a to z. Negative, 0 or positive. Where it may differ from Explorer's:
// punctuation and non-ASCII letters, which Windows orders by its locale's
// collation ("a-b" against "ab", "é" against "f"), and names that differ
// only in leading zeros.
int NaturalCompare(const std::wstring& a, const std::wstring& b);

// Explorer's own rule, StrCmpLogicalW (Windows only): negative, 0 or positive.
int ExplorerCompare(const std::wstring& a, const std::wstring& b);

}  // namespace kzhost
