// Plug-ins that break the contract in one way each, for kzhost's error
// handling; built once for each value of KZ_MISBEHAVIOUR:
//   1  FilterProc returns 0 without touching a row
//   2  FilterProc writes row 0 only and returns 1
//   3  FilterProc asks for the row below the last one, then writes all rows
//   4  FilterProc writes column 0 of every row only
//   5  FilterProc writes columns 0 to width/2 of every row only
//   6  FilterProc writes every row with one column past its end
//   7  FilterProc writes all rows, then row 0 again
#include <windows.h>

#include <cstdint>
#include <vector>

#include "interface/host_contract.h"

extern "C" __declspec(dllexport) std::int32_t FilterProc(HWND window, FilterImage* image, RowProc* writeRow,
                                                         RowProc* readRow, const char*) noexcept {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image->width) * 3);
    const std::int32_t last = image->width - 1;
#if KZ_MISBEHAVIOUR == 1
    (void)writeRow; (void)readRow; (void)last;
    return 0;
#elif KZ_MISBEHAVIOUR == 2
    (*readRow)(0, 0, last, row.data(), kRowReserved);
    (*writeRow)(0, 0, last, row.data(), kRowReserved);
#elif KZ_MISBEHAVIOUR == 3
    (*readRow)(image->height, 0, last, row.data(), kRowReserved);
    for (std::int32_t i = 0; i < image->height; ++i) (*writeRow)(i, 0, last, row.data(), kRowReserved);
#elif KZ_MISBEHAVIOUR == 4 || KZ_MISBEHAVIOUR == 5 || KZ_MISBEHAVIOUR == 6
    const std::int32_t end = KZ_MISBEHAVIOUR == 4 ? 0 : KZ_MISBEHAVIOUR == 5 ? image->width / 2 : image->width;
    row.resize(row.size() + 3);
    for (std::int32_t i = 0; i < image->height; ++i) {
        (*readRow)(i, 0, last, row.data(), kRowReserved);
        (*writeRow)(i, 0, end, row.data(), kRowReserved);
    }
#elif KZ_MISBEHAVIOUR == 7
    (void)readRow;
    for (std::int32_t i = 0; i < image->height; ++i) (*writeRow)(i, 0, last, row.data(), kRowReserved);
    (*writeRow)(0, 0, last, row.data(), kRowReserved);
#endif
    SendMessageA(window, WM_USER, kProgressEnd, 0);
    return 1;
}
