#pragma once
// What makes a typed name unfit to be a file's name on Windows, told from
// the text alone before any file is opened: a reserved device name, a
// stream part, a component longer than the file system takes; and the
// wildcard rules that IN arguments follow. Plain C++ on UTF-16 names.
#include <cstddef>
#include <string>

namespace kzhost {

// The longest component (a folder's or file's own name) that NTFS, FAT and
// the other Windows file systems take, in UTF-16 units.
constexpr std::size_t kMaxComponentLength = 255;

enum class NameFault {
    None,
    DeviceName,     // CON, PRN, AUX, NUL, COM1..9, LPT1..9 with or without an extension
    StreamPart,     // "note.txt:evil.png": a ':' that is not a drive's
    TooLong,        // a component of more than kMaxComponentLength units
    FolderWildcard,  // '*' or '?' in a folder's component: only the last one may hold them
    TrailingSpace,   // a component (not "." or "..") that ends in a space...
    TrailingDot      // ...or a dot: Windows drops them, so no file can be made under that name
};

struct NameCheck {
    NameFault fault = NameFault::None;
    std::wstring component;  // the component at fault
};

// The first fault of `path`, components from the left; a "\\?\" or "\\.\"
// prefix and a drive ("C:") are not components. A trailing space or dot is
// a fault of a name to write only (`forWriting`): a name to read may still
// reach a file by the system's own reading of it.
NameCheck CheckName(const std::wstring& path, bool forWriting = false);

// Whether one component is a reserved device name, in any case: its part
// before the first '.', trailing spaces dropped, is one of the names above.
bool IsDeviceName(const std::wstring& component);

// Whether the last component holds '*' or '?'.
bool HasWildcard(const std::wstring& path);

// Whether `name` matches `pattern`: '*' any run of characters, '?' exactly
// one, anything else itself; a pattern ending in ".*" also matches what
// matches it without that ending ("*.*" is every name). Case is compared as given: the caller
// folds both to one case as the file system does.
bool MatchesWildcard(const std::wstring& pattern, const std::wstring& name);

}  // namespace kzhost
