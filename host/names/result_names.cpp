/*
 * Works on the text of names and never looks at the disk. Split cuts a path into folder, stem and
 * extension; template expansion, the recognition of earlier results and the bases of dropped
 * results all build on it. CheckNameTemplate has to pass before ExpandNameTemplate runs, because
 * the expansion copies anything that is not a known field as it stands.
 */
#include "host/names/result_names.h"

#include <cstddef>

#include "host/pictures/output_formats.h"
#include "host/system/host_error.h"
#include "host/system/utf8.h"

namespace kzhost {
namespace {

struct SplitName {
    std::wstring folder;  // with its trailing separator
    std::wstring stem;
    std::wstring extension;  // without the dot
};

// As StemOf: a name that starts with its only dot is kept whole.
SplitName Split(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    const std::size_t start = separator == std::wstring::npos ? 0 : separator + 1;
    const std::wstring name = path.substr(start);
    const std::size_t dot = name.find_last_of(L'.');
    // The last dot decides: "a.b.png" gives "a.b" and "png", while ".png" is all stem with no
    // extension.
    if (dot == std::wstring::npos || dot == 0) return {path.substr(0, start), name, L""};
    return {path.substr(0, start), name.substr(0, dot), name.substr(dot + 1)};
}

bool RefusedByWindows(wchar_t c) { return c < 32 || std::wstring(L"<>:\"|?*").find(c) != std::wstring::npos; }

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::wstring AsciiLower(std::wstring text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return text;
}

}  // namespace

void CheckNameTemplate(const std::wstring& text) {
    const std::string shown = WideToUtf8(text);
    if (text.empty()) throw UsageFault(HostFault::NameTemplateEmpty);
    for (std::size_t at = 0; at < text.size(); ++at) {
        const wchar_t c = text[at];
        if (c == L'\\' || c == L'/') throw UsageFault(HostFault::NameTemplateSeparator, {{"value", shown}});
        if (RefusedByWindows(c)) throw UsageFault(HostFault::NameTemplateCharacter, {{"value", shown}});
        // A '}' that closes a field is skipped below, so one met here stands alone.
        if (c == L'}') throw UsageFault(HostFault::NameTemplateField, {{"field", "}"}, {"value", shown}});
        if (c != L'{') continue;
        const std::size_t close = text.find_first_of(L"{}", at + 1);
        // The field as far as its '}', or up to the next '{' when it has none.
        const std::size_t length = close == std::wstring::npos ? std::wstring::npos
                                   : text[close] == L'{'       ? close - at
                                                               : close - at + 1;
        const std::wstring field = text.substr(at, length);
        if (field != L"{name}" && field != L"{ext}") {
            throw UsageFault(HostFault::NameTemplateField, {{"field", WideToUtf8(field)}, {"value", shown}});
        }
        // `close` is a real position here, since only a closed field passes the test above. The
        // loop's ++at then steps past the '}'.
        at = close;
    }
}

std::wstring ExpandNameTemplate(const std::wstring& text, const std::wstring& pictureName) {
    const SplitName split = Split(pictureName);
    std::wstring name;
    for (std::size_t at = 0; at < text.size(); ++at) {
        // Inserted text is not scanned again: a picture named "{ext}.png" puts a literal "{ext}"
        // in the result. The jumps are one less than the field's length because the loop adds one.
        if (text.compare(at, 6, L"{name}") == 0) {
            name += split.stem;
            at += 5;
        } else if (text.compare(at, 5, L"{ext}") == 0) {
            name += split.extension;
            at += 4;
        } else {
            name += text[at];
        }
    }
    return name;
}

bool IsOwnResultName(const std::wstring& name) {
    const OutputFormatRow* row = OutputFormatForName(WideToUtf8(name));
    if (row == nullptr) return false;
    std::wstring stem = AsciiLower(Split(name).stem);
    // "(2)" and on: the numbers a taken name gets.
    if (EndsWith(stem, L")")) {
        const std::size_t open = stem.rfind(L" (");
        // At least one character must stand between the brackets, so "photo-contour ().png" is
        // refused.
        if (open == std::wstring::npos || open + 3 > stem.size() - 1) return false;
        for (std::size_t at = open + 2; at + 1 < stem.size(); ++at) {
            if (stem[at] < L'0' || stem[at] > L'9') return false;
        }
        stem.erase(open);
    }
    const std::wstring suffix = kDroppedResultSuffix;
    // Something must come before the suffix: "-contour.png" alone is not an own result.
    return stem.size() > suffix.size() && EndsWith(stem, suffix);
}

std::vector<std::wstring> DroppedResultBases(const std::vector<std::wstring>& foldedPaths,
                                             const std::vector<std::wstring>& paths) {
    std::vector<std::wstring> bases;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const SplitName mine = Split(foldedPaths[i]);
        bool shared = false;
        for (std::size_t j = 0; j < paths.size() && !shared; ++j) {
            const SplitName other = Split(foldedPaths[j]);
            // Comparing whole paths leaves out the picture itself and a second mention of the same
            // file, so neither makes a stem shared.
            shared = foldedPaths[j] != foldedPaths[i] && other.folder == mine.folder && other.stem == mine.stem;
        }
        const SplitName split = Split(paths[i]);
        // The comparison used the folded paths, but the base keeps the spelling of `paths`.
        // "Scan.JPG" beside "scan.png" gives "Scan.JPG" and "scan.png"; a picture without an
        // extension keeps its bare stem.
        bases.push_back(shared && !split.extension.empty() ? split.stem + L"." + split.extension : split.stem);
    }
    return bases;
}

}  // namespace kzhost
