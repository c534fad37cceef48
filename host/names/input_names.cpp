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
    const FaultFields part = {{"part", Utf8(check.component)}};
    switch (check.fault) {
    case NameFault::None: return "";
    case NameFault::DeviceName: return HostFaultText(HostFault::NameIsDevice, part);
    case NameFault::StreamPart: return HostFaultText(HostFault::NameIsStream, part);
    case NameFault::TooLong:
        return HostFaultText(HostFault::NamePartTooLong,
                             {{"length", check.component.size()}, {"most", kMaxComponentLength}});
    case NameFault::FolderWildcard: return HostFaultText(HostFault::NameFolderWildcard, part);
    case NameFault::TrailingSpace: return HostFaultText(HostFault::NameEndsInSpace, part);
    case NameFault::TrailingDot: return HostFaultText(HostFault::NameEndsInDot, part);
    }
    return "";
}

void CheckInputName(const std::wstring& path) {
    const std::string fault = NameFaultText(path, false);
    if (!fault.empty()) throw HostError(HostFault::NameUnreadable, {{"path", Utf8(path)}, {"reason", fault}});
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
    if (!fault.empty()) throw HostError(HostFault::NameUnwritable, {{"path", Utf8(path)}, {"reason", fault}});
}

ArgumentFault FolderFault(const std::wstring& folder, HostFault role) {
    const FaultField folderField("folder", Utf8(folder));
    const FaultField roleField("role", HostFaultWords(role));
    if (const std::string fault = NameFaultText(folder, true); !fault.empty()) {
        return HostError(HostFault::FolderUnusable, {folderField, roleField, {"reason", fault}});
    }
    // The nearest part that exists must be a folder: below a file nothing
    // can be made (the folder itself being a file is told where it is used).
    std::wstring full = FullPath(folder);
    while (!full.empty() && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
    for (std::wstring part = FolderOf(full); !part.empty(); part = FolderOf(part)) {
        while (!part.empty() && (part.back() == L'\\' || part.back() == L'/')) part.pop_back();
        const PathKind kind = KindOf(part);
        if (kind == PathKind::Directory) break;
        if (kind == PathKind::File) {
            return HostError(HostFault::FolderBelowFile, {folderField, roleField, {"file", Utf8(part)}});
        }
    }
    return std::nullopt;
}

void CheckFolderName(const std::wstring& folder, HostFault role) {
    if (const ArgumentFault fault = FolderFault(folder, role)) throw *fault;
}

ExpandedInputs WithInputsExpanded(const CommandLine& line) {
    const bool batch = line.outDir || line.dropped;
    ExpandedInputs expanded{line, {}};
    expanded.line.inputs.clear();
    auto add = [&](const std::vector<std::wstring>& paths, const std::wstring& input, const ArgumentFault& none) {
        if (paths.empty()) {
            if (!batch) throw *none;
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
            add(Matches(input), input, HostError(HostFault::NoFileMatches, {{"pattern", Utf8(input)}}));
        } else if (KindOf(input) == PathKind::Directory) {
            if (!batch) {
                throw HostError(HostFault::InputIsFolder, {{"folder", Utf8(input)}});
            }
            // A dropped folder takes its pictures' results: one whose name
            // cannot be a folder's fails whole, its pictures unread.
            const ArgumentFault fault = line.dropped ? FolderFault(input, HostFault::RoleResultsFolder) : std::nullopt;
            if (fault) {
                add({}, input, *fault);
            } else {
                add(PicturesIn(input), input,
                    HostError(HostFault::FolderHoldsNoPicture,
                              {{"folder", Utf8(input)}, {"extensions", OutputExtensionsListed()}}));
            }
        } else {
            add({input}, input, std::nullopt);
        }
    }
    if (!batch) {
        if (expanded.line.inputs.size() != 1) {
            throw HostError(HostFault::InputMatchesSeveral,
                            {{"pattern", Utf8(line.inputs[0])}, {"count", expanded.line.inputs.size()}});
        }
        CheckOutputName(line.outputPath);
    }
    return expanded;
}

}  // namespace kzhost
