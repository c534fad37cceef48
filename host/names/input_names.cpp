#include "host/names/input_names.h"

#include <algorithm>

#include "host/names/result_names.h"
#include "host/pictures/output_formats.h"
#include "host/system/files.h"
#include "host/system/folder_listing.h"
#include "host/system/host_error.h"
#include "host/system/natural_order.h"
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

// The most names a line that tells what a folder left out names.
constexpr std::size_t kMostNamesTold = 10;

// Listed files in Explorer's order ("big2" before "big10"), names that it
// takes as equal by their code units.
void SortAsExplorer(std::vector<ListedFile>& files) {
    std::stable_sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
        const int order = ExplorerCompare(a.name, b.name);
        return order != 0 ? order < 0 : a.name < b.name;
    });
}

std::vector<std::wstring> PathsOf(const std::wstring& folder, const std::vector<ListedFile>& files) {
    std::vector<std::wstring> paths;
    for (const ListedFile& file : files) paths.push_back(folder + file.name);
    return paths;
}

// "a.txt, b.tif and 3 more".
std::string NamesTold(const std::vector<ListedFile>& files) {
    std::string names;
    for (std::size_t i = 0; i < files.size() && i < kMostNamesTold; ++i) {
        names += (i == 0 ? "" : ", ") + Utf8(files[i].name);
    }
    if (files.size() <= kMostNamesTold) return names;
    return HostFaultText(HostFault::NamesAndMore, {{"names", names}, {"count", files.size() - kMostNamesTold}});
}

// The listed files that are kzhost's own earlier results taken out of
// `files`, and told in one line of `notes` when there are any.
void LeaveOutEarlierResults(const std::wstring& where, std::vector<ListedFile>& files,
                            std::vector<std::string>& notes) {
    const auto own = std::stable_partition(files.begin(), files.end(),
                                           [](const ListedFile& file) { return !IsOwnResultName(file.name); });
    const std::size_t count = static_cast<std::size_t>(files.end() - own);
    files.erase(own, files.end());
    if (count > 0) {
        notes.push_back(HostFaultText(HostFault::EarlierResultsLeftOut, {{"folder", Utf8(where)}, {"count", count}}));
    }
}

// Whether a pattern asks for kzhost's results themselves ("*-contour.png").
bool PatternNamesResults(const std::wstring& pattern) {
    std::wstring lower = NameOf(pattern);
    for (wchar_t& c : lower) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return lower.find(kDroppedResultSuffix) != std::wstring::npos;
}

// The files a pattern matches; in a batch kzhost's earlier results among
// them are left out, unless the pattern itself names them.
std::vector<std::wstring> Matches(const std::wstring& pattern, bool batch, std::vector<std::string>& notes) {
    const std::wstring folder = FolderOf(pattern);
    const std::wstring name = NameOf(pattern);
    // FindFirstFileExW also matches 8.3 short names ("*.htm" finds "a.html"):
    // only the names as they are count.
    const std::wstring folded = FoldCase(name);
    std::vector<ListedFile> files = ListFiles(folder, name);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const ListedFile& file) { return !MatchesWildcard(folded, file.folded); }),
                files.end());
    if (batch && !PatternNamesResults(pattern)) LeaveOutEarlierResults(pattern, files, notes);
    SortAsExplorer(files);
    return PathsOf(folder, files);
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

// The pictures directly in `folder`, in Explorer's order. What is left
// out is told in `notes`, a line each: kzhost's earlier results counted,
// the other files and the subfolders named.
std::vector<std::wstring> PicturesIn(const std::wstring& folder, std::vector<std::string>& notes) {
    std::vector<ListedFile> entries = ListFiles(folder, L"*", true);
    SortAsExplorer(entries);
    std::vector<ListedFile> files;
    std::vector<ListedFile> others;
    std::vector<ListedFile> folders;
    for (ListedFile& entry : entries) {
        if (entry.isFolder) {
            folders.push_back(std::move(entry));
        } else if (IsPictureName(entry.folded)) {
            files.push_back(std::move(entry));
        } else {
            others.push_back(std::move(entry));
        }
    }
    LeaveOutEarlierResults(folder, files, notes);
    const FaultField where("folder", Utf8(folder));
    if (!others.empty()) {
        notes.push_back(HostFaultText(HostFault::FilesLeftOut, {where,
                                                                {"count", others.size()},
                                                                {"extensions", OutputExtensionsListed()},
                                                                {"names", NamesTold(others)}}));
    }
    if (!folders.empty()) {
        notes.push_back(HostFaultText(HostFault::FoldersLeftOut,
                                      {where, {"count", folders.size()}, {"names", NamesTold(folders)}}));
    }
    const wchar_t last = folder.back();
    return PathsOf(last == L'\\' || last == L'/' || last == L':' ? folder : folder + L'\\', files);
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
    ExpandedInputs expanded{line, {}, {}};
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
            add(Matches(input, batch, expanded.notes), input,
                HostError(HostFault::NoFileMatches, {{"pattern", Utf8(input)}}));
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
                add(PicturesIn(input, expanded.notes), input,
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
