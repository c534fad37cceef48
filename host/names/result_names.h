#pragma once
// The rules for the names of kzhost's results, on names alone: a batch's
// --name template, the results a drop writes beside its pictures (told
// apart when two pictures share a stem) and how an earlier one is known
// again. Plain C++ on UTF-16 names.
#include <string>
#include <vector>

namespace kzhost {

// What comes between a picture's name and ".png" in a dropped picture's
// result ("photo.jpg" -> "photo-contour.png").
constexpr const wchar_t* kDroppedResultSuffix = L"-contour";

// The template a batch result is named by when --name is not given.
constexpr const wchar_t* kDefaultNameTemplate = L"{name}";

// Throws a usage HostError naming --name for a template that makes no name
// (nothing at all), holds a path separator or a character that Windows
// refuses in a name (< > : " | ? * and controls), or a field other than
// {name} and {ext} (a '{' or '}' outside one).
void CheckNameTemplate(const std::wstring& text);

// The result's name without its extension for the picture named
// `pictureName` (its last part): {name} the picture's name without its
// extension, {ext} that extension without the dot ("" when it has none).
// `text` has passed CheckNameTemplate.
std::wstring ExpandNameTemplate(const std::wstring& text, const std::wstring& pictureName);

// Whether `name` (a file's last part) is one that a drop writes: a name,
// "-contour", a number in brackets or none, and the extension of one of the
// output formats ("photo-contour.png", "scan.jpg-contour (2).bmp"), in any case.
bool IsOwnResultName(const std::wstring& name);

// For each of `paths` (full and in one case, as the file system compares
// names), the name its dropped result starts with: its stem ("scan"), or
// its whole name ("scan.jpg") when another picture of the same folder
// among `paths`, not the same file, has the same stem.
std::vector<std::wstring> DroppedResultBases(const std::vector<std::wstring>& foldedPaths,
                                             const std::vector<std::wstring>& paths);

}  // namespace kzhost
