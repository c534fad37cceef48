/*
 * Judges typed paths and wildcards as text alone, without asking the file system. CheckName and
 * HasWildcard both rest on Components, which passes over a prefix and a drive, splits the rest at
 * either slash and notes whether a separator follows each piece. MatchesWildcard does no such
 * splitting: it compares one pattern with one name as given.
 */
#include "host/system/path_names.h"

#include <vector>

namespace kzhost {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

wchar_t AsciiUpper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// Where the components start: after a \\?\ or \\.\ prefix (and UNC\), and
// after a drive letter's colon.
std::size_t ComponentsStart(const std::wstring& path) {
    std::size_t at = 0;
    // "\\?\C:\x" starts at 4 here and at 6 once the drive is passed; "\\?\UNC\server" starts at 8.
    if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) && (path[2] == L'?' || path[2] == L'.') &&
        IsSeparator(path[3])) {
        at = 4;
        if (path.compare(at, 4, L"UNC\\") == 0) at += 4;
    }
    const wchar_t drive = AsciiUpper(at < path.size() ? path[at] : L'\0');
    // The drive's colon is passed over here so that CheckName can take any ':' left in a component
    // for a stream part.
    if (at + 1 < path.size() && drive >= L'A' && drive <= L'Z' && path[at + 1] == L':') at += 2;
    return at;
}

struct Component {
    std::wstring text;
    bool last;  // no separator follows it
};

std::vector<Component> Components(const std::wstring& path) {
    std::vector<Component> components;
    std::wstring current;
    for (std::size_t i = ComponentsStart(path); i < path.size(); ++i) {
        if (IsSeparator(path[i])) {
            // Empty pieces are dropped, so a doubled separator adds nothing and a component's text
            // has at least one character, which CheckName's back() relies on.
            if (!current.empty()) components.push_back({current, false});
            current.clear();
        } else {
            current += path[i];
        }
    }
    if (!current.empty()) components.push_back({current, true});
    return components;
}

bool HasWildcardChar(const std::wstring& text) { return text.find_first_of(L"*?") != std::wstring::npos; }

bool Match(const wchar_t* pattern, const wchar_t* patternEnd, const wchar_t* name, const wchar_t* nameEnd) {
    // The classic greedy walk: remember the last '*' and retry one further.
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    while (name != nameEnd) {
        // '*' first stands for no characters. On a later mismatch it takes one more and the
        // pattern restarts after it: "*ab" against "aab" fails at the second 'a', then matches
        // from there.
        if (pattern != patternEnd && *pattern == L'*') {
            star = pattern++;
            resume = name;
        } else if (pattern != patternEnd && (*pattern == L'?' || *pattern == *name)) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (pattern != patternEnd && *pattern == L'*') ++pattern;
    return pattern == patternEnd;
}

}  // namespace

bool IsDeviceName(const std::wstring& component) {
    // An extension does not free a reserved name: "nul .txt" is cut to "nul ", then "nul", and
    // compares as "NUL".
    std::wstring base = component.substr(0, component.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    for (wchar_t& c : base) c = AsciiUpper(c);
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" ||
        base == L"CONOUT$") {
        return true;
    }
    // Exactly one character may follow the three letters, so "COM10" is an ordinary name.
    if (base.size() != 4 || (base.compare(0, 3, L"COM") != 0 && base.compare(0, 3, L"LPT") != 0)) return false;
    // COM1..COM9 and LPT1..LPT9, and the superscript digits that Windows
    // takes for 1, 2 and 3.
    const wchar_t digit = base[3];
    return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' || digit == L'\u00B3';
}

NameCheck CheckName(const std::wstring& path, bool forWriting) {
    for (const Component& component : Components(path)) {
        const std::wstring& text = component.text;
        if (text.size() > kMaxComponentLength) return {NameFault::TooLong, text};
        if (text.find(L':') != std::wstring::npos) return {NameFault::StreamPart, text};
        // "a*\b" is refused, and so is "a*\", since a separator follows the component; "b\a*"
        // passes.
        if (!component.last && HasWildcardChar(text)) return {NameFault::FolderWildcard, text};
        if (IsDeviceName(text)) return {NameFault::DeviceName, text};
        if (forWriting && text != L"." && text != L"..") {
            if (text.back() == L' ') return {NameFault::TrailingSpace, text};
            if (text.back() == L'.') return {NameFault::TrailingDot, text};
        }
    }
    return {};
}

bool HasWildcard(const std::wstring& path) {
    const std::vector<Component> components = Components(path);
    // A path that ends in a separator names a folder and has no last component to expand.
    return !components.empty() && components.back().last && HasWildcardChar(components.back().text);
}

bool MatchesWildcard(const std::wstring& pattern, const std::wstring& name) {
    const wchar_t* p = pattern.data();
    const wchar_t* n = name.data();
    if (Match(p, p + pattern.size(), n, n + name.size())) return true;
    // "a.*" does not match "a" at first, but does once its last two characters are left off.
    const bool anyExtension = pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, L".*") == 0;
    return anyExtension && Match(p, p + pattern.size() - 2, n, n + name.size());
}

}  // namespace kzhost
