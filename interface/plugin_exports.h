#pragma once
// The three functions a plug-in exports, undecorated and looked up by these
// names, as a host calls them. The plug-in's own declarations are held
// against these types where it defines them.
#include <windows.h>

#include <cstdint>

#include "interface/host_contract.h"

// The menu title (Shift-JIS, NUL-terminated) into `title`, and two integers.
using FilterGetTitleFunction = std::int32_t (*)(void* unused, char* title, std::int32_t* first,
                                                std::int32_t* second);
// The run: rows read through `readRow` and written through `writeRow` (cells
// holding the callbacks' addresses), the settings from `settingsDir`.
using FilterProcFunction = std::int32_t (*)(HWND window, FilterImage* image, RowProc* writeRow, RowProc* readRow,
                                            const char* settingsDir);
// The settings dialog, owned by `parent`, saving into `settingsDir`.
using FilterOptionFunction = std::int32_t (*)(HWND parent, const char* settingsDir);

constexpr char kFilterGetTitleName[] = "FilterGetTitle";
constexpr char kFilterProcName[] = "FilterProc";
constexpr char kFilterOptionName[] = "FilterOption";
