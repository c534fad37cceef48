#pragma once
// The plug-in's exported functions, undecorated; the module definition file
// fixes their ordinals.
#include <windows.h>

#include <cstdint>

#include "interface/host_contract.h"

extern "C" {
std::int32_t FilterGetTitle(void* unused, char* title, std::int32_t* first,
                            std::int32_t* second) noexcept;
std::int32_t FilterProc(HWND window, FilterImage* image, RowProc* writeRow,
                        RowProc* readRow, const char* settingsDir) noexcept;
std::int32_t FilterOption(HWND parent, const char* settingsDir) noexcept;
}
