#pragma once
// What the host hands over: the image descriptor, the row callback and the
// progress messages. Plain C++, shared by the DLL, the engine and the hosts.
#include <cstdint>

// Host-owned; the plug-in reads only these two leading fields.
struct FilterImage {
    std::int32_t width;
    std::int32_t height;
};
static_assert(sizeof(FilterImage) == 8, "width and height lead the descriptor");

// Row transfer, for reading and for writing: row index, first column, last
// column (inclusive), pixel buffer of (last - first + 1) * 3 bytes, and a
// fifth argument that the plug-in always passes as -1. The result is ignored.
// FilterProc receives the address of a cell holding the function's address.
using RowProc = std::int32_t (*)(std::int32_t row, std::int32_t firstColumn,
                                 std::int32_t lastColumn, void* pixels,
                                 std::int32_t reserved);

constexpr std::int32_t kRowReserved = -1;

// Progress messages go to the host window as WM_USER with these wParam codes.
constexpr unsigned kProgressMessage = 0x0400;  // WM_USER
constexpr std::int32_t kProgressStep = 3;      // lParam: per cent done, 0..99
constexpr std::int32_t kProgressEnd = 0;       // lParam: 0
