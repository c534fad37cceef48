#include "host/names/input_names.h"

#include <algorithm>

#include "host/pictures/output_formats.h"
#include "host/system/files.h"
#include "host/system/folder_listing.h"
#include "host/system/host_error.h"
#include "host/system/path_names.h"
#include "host/system/text.h"

namespace kzhost {
namespace {

// Why `path` cannot be a file's name, for "cannot read/write PATH: ...";
// "" when it can.
std::string NameFaultText(const std::wstring& path, bool forWriting) {
    const NameCheck check = CheckName(path, forWriting);
    const std::string part = "'" + Utf8(check.component) + "'";
    switch (check.fault) {
    case NameFault::None: return "";
    case NameFault::DeviceName:
        return part + " is a reserved device name on Windows (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, "
                      "with any extension), not a file name";
    case NameFault::StreamPart:
        return part + " names a stream inside a file (the part after ':'), not a file";
    case NameFault::TooLong:
        return "a part of the name is " + std::to_string(check.component.size()) +
               " characters long; the file system takes at most " + std::to_string(kMaxComponentLength);
    case NameFault::FolderWildcard:
        return "wildcards ('*', '?') are taken in the last part of a name only, not in the folder " + part;
    case NameFault::TrailingSpace:
        return part + " ends in a space, which Windows drops from a name: no file or folder can be made so";
    case NameFault::TrailingDot:
        return part + " ends in a dot, which Windows drops from a name: no file or folder can be made so";
    }
    return "";
}

void CheckInputName(const std::wstring& path) {
    const std::string fault = NameFaultText(path, false);
    if (!fault.empty()) throw HostError("cannot read " + Utf8(path) + ": " + fault);
}

// Listed files by name, without regard to case, as Explorer and dir list.
std::vector<std::wstring> SortedPaths(const std::wstring& folder, std::vector<ListedFile> files) {
    std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
        return a.folded != b.folded ? a.folded < b.folded : a.name < b.name;
    });
    std::vector<std::wstring> paths;
    for (const ListedFile& file : files) paths.push_back(folder + file.name);
    return paths;
}

std::vector<std::wstring> Matches(const std::wstring& pattern) {
    const std::wstring folder = FolderOf(pattern);
    const std::wstring name = NameOf(pattern);
    // FindFirstFileExW also matches 8.3 short names ("*.htm" finds "a.html"):
    // only the names as they are count.
    const std::wstring folded = FoldCase(name);
    std::vector<ListedFile> files = ListFiles(folder, name);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const ListedFile& file) { return !MatchesWildcard(folded, file.folded); }),
                files.end());
    return SortedPaths(folder, std::move(files));
}

// A folder's files count as pictures by the output formats' extensions:
// kzhost reads every format it writes.
bool IsPictureName(const std::wstring& folded) {
    const std::string name = Utf8(folded);
    const OutputFormatRow* row = OutputFormatForName(name);
    // The name is more than its extension.
    return row != nullptr && std::none_of(std::begin(row->extensions), std::end(row->extensions), [&](const char* e) {
               return e != nullptr && Utf8(FoldCase(Widen(e))) == name;
           });
}

std::vector<std::wstring> PicturesIn(const std::wstring& folder) {
    std::vector<ListedFile> files = ListFiles(folder, L"*");
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const ListedFile& file) { return !IsPictureName(file.folded); }),
                files.end());
    const wchar_t last = folder.back();
    return SortedPaths(last == L'\\' || last == L'/' || last == L':' ? folder : folder + L'\\', std::move(files));
}

}  // namespace

void CheckOutputName(const std::wstring& path) {
    const std::string fault = NameFaultText(path, true);
    if (!fault.empty()) throw HostError("cannot write " + Utf8(path) + ": " + fault);
}

std::string FolderFault(const std::wstring& folder, const std::string& role) {
    const std::string head = "cannot use " + Utf8(folder) + " as " + role + ": ";
    if (const std::string fault = NameFaultText(folder, true); !fault.empty()) return head + fault;
    // The nearest part that exists must be a folder: below a file nothing
    // can be made (the folder itself being a file is told where it is used).
    std::wstring full = FullPath(folder);
    while (!full.empty() && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
    for (std::wstring part = FolderOf(full); !part.empty(); part = FolderOf(part)) {
        while (!part.empty() && (part.back() == L'\\' || part.back() == L'/')) part.pop_back();
        const PathKind kind = KindOf(part);
        if (kind == PathKind::Directory) break;
        if (kind == PathKind::File) return head + Utf8(part) + " is a file, so no folder can be made in it";
    }
    return "";
}

void CheckFolderName(const std::wstring& folder, const std::string& role) {
    const std::string fault = FolderFault(folder, role);
    if (!fault.empty()) throw HostError(fault);
}

ExpandedInputs WithInputsExpanded(const CommandLine& line) {
    const bool batch = line.outDir || line.dropped;
    ExpandedInputs expanded{line, {}};
    expanded.line.inputs.clear();
    auto add = [&](const std::vector<std::wstring>& paths, const std::wstring& input, const std::string& none) {
        if (paths.empty()) {
            if (!batch) throw HostError(none);
            expanded.line.inputs.push_back(input);
            expanded.faults.push_back(none);
        }
        for (const std::wstring& path : paths) {
            expanded.line.inputs.push_back(path);
            expanded.faults.emplace_back();
        }
    };
    for (const std::wstring& input : line.inputs) {
        CheckInputName(input);
        if (HasWildcard(input)) {
            add(Matches(input), input, "no file matches " + Utf8(input));
        } else if (KindOf(input) == PathKind::Directory) {
            if (!batch) {
                throw HostError("cannot read " + Utf8(input) +
                                ": it is a folder; the pictures in a folder go with --out-dir DIR");
            }
            // A dropped folder takes its pictures' results: one whose name
            // cannot be a folder's fails whole, its pictures unread.
            const std::string fault = line.dropped ? FolderFault(input, "a folder for results") : "";
            if (!fault.empty()) {
                add({}, input, fault);
            } else {
                add(PicturesIn(input), input,
                    "the folder " + Utf8(input) + " holds no " + OutputExtensionsListed() + " file");
            }
        } else {
            add({input}, input, "");
        }
    }
    if (!batch) {
        if (expanded.line.inputs.size() != 1) {
            throw HostError("IN " + Utf8(line.inputs[0]) + " matches " + std::to_string(expanded.line.inputs.size()) +
                            " files; several pictures go with --out-dir DIR");
        }
        CheckOutputName(line.outputPath);
    }
    return expanded;
}

}  // namespace kzhost
