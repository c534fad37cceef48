// Plug-ins that break the contract in one way each, for kzhost's error
// handling; built once for each value of KZ_MISBEHAVIOUR:
//   1  FilterProc returns 0 without touching a row
//   2  FilterProc writes row 0 only and returns 1
//   3  FilterProc asks for the row below the last one, then writes all rows
//   4  FilterProc writes column 0 of every row only
//   5  FilterProc writes columns 0 to width/2 of every row only
//   6  FilterProc writes every row with one column past its end
//   7  FilterProc writes all rows, then row 0 again
// and plug-ins that do to the process what no host can undo:
//   8  an access violation          12  ExitProcess(0)
//   9  a stack overflow             13  exit(0)
//  10  RaiseException               14  abort()
//  11  a C++ exception it lets out  15  ExitThread(0)
//  19  TerminateThread on its own thread, which no notice reports
//  20  a stack overflow whose thread then ends before any handler runs but
//      the first, as when too little stack is left to report it
// and ones that call back from a thread of their own:
//  16  FilterProc copies every row, its progress sent from another thread
//      while it waits for that thread without answering messages: a hang
//      in any host that calls FilterProc from its window's thread
//  17  FilterProc copies every row on another thread, waiting for it
//  22  FilterProc copies every row, and leaves a thread of its own reading
//      rows on after it has returned
//  23  as 16, but FilterProc answers messages while it waits
// and two that write a row again while they may:
//  18  FilterProc writes the last row twice (its inverse, then the row)
//      before it copies every other row
//  24  FilterProc writes each row twice in turn (its inverse, then the row)
//      before it reads the next
// and one that changes a picture of the batch while it filters another:
//  21  FilterProc copies every row; on its first run it first renames the
//      file named by KZ_CHANGE_WITH over the one named by KZ_CHANGE_FILE,
//      or without KZ_CHANGE_WITH cuts that one to 100 bytes, as a program
//      outside Windows' sharing rules can while kzhost holds it open; it
//      returns 0 when it could not
// and one that fails a batch's one picture:
//  25  FilterProc copies every row, but meets an access violation on a
//      picture 13 pixels wide
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "interface/host_contract.h"

namespace {

// Frames of 4 KiB, each byte of which is written, so that no compiler
// makes them smaller.
[[maybe_unused]] int Deeper(volatile int* depth) {
    volatile char frame[4096];
    for (int i = 0; i < 4096; ++i) frame[i] = static_cast<char>(*depth);
    ++*depth;
    return Deeper(depth) + frame[*depth & 4095];
}

// The last of the process's first-sight handlers: it sees the overflow
// after kzhost's, and ends the thread there.
[[maybe_unused]] LONG WINAPI EndThreadOnOverflow(EXCEPTION_POINTERS* pointers) {
    if (pointers->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) TerminateThread(GetCurrentThread(), 1);
    return EXCEPTION_CONTINUE_SEARCH;
}

#if KZ_MISBEHAVIOUR == 21
// A call of the Linux kernel's own, made past wine: what a Linux program
// does to a file is not held to the sharing that wine keeps for Windows
// programs. Its result, below 0 for an error.
long long LinuxCall(long long number, const char* first, long long second) {
    long long result = 0;
    asm volatile("syscall" : "=a"(result) : "a"(number), "D"(first), "S"(second) : "rcx", "r11", "memory");
    return result;
}

// The Linux name of the file that environment variable `variable` names;
// "" when it is not set or wine gives none.
std::string LinuxNameIn(const wchar_t* variable) {
    wchar_t name[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(variable, name, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return "";
    using UnixNameFn = char*(CDECL*)(const wchar_t*);
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name");
    const auto unixName = reinterpret_cast<UnixNameFn>(reinterpret_cast<void (*)()>(found));
    char* unix = unixName != nullptr ? unixName(name) : nullptr;
    if (unix == nullptr) return "";
    std::string result = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

// KZ_CHANGE_FILE replaced by KZ_CHANGE_WITH, or cut to 100 bytes.
bool ChangeTheNamedFile() {
    constexpr long long kTruncate = 76, kRename = 82;  // x86-64 Linux
    const std::string file = LinuxNameIn(L"KZ_CHANGE_FILE");
    const std::string with = LinuxNameIn(L"KZ_CHANGE_WITH");
    if (file.empty()) return false;
    if (!with.empty()) return LinuxCall(kRename, with.c_str(), reinterpret_cast<long long>(file.c_str())) == 0;
    return LinuxCall(kTruncate, file.c_str(), 100) == 0;
}
#endif

[[maybe_unused]] void CopyRows(FilterImage* image, RowProc* writeRow, RowProc* readRow) {
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image->width) * 3);
    for (std::int32_t i = 0; i < image->height; ++i) {
        (*readRow)(i, 0, image->width - 1, row.data(), kRowReserved);
        (*writeRow)(i, 0, image->width - 1, row.data(), kRowReserved);
    }
}

}  // namespace

extern "C" __declspec(dllexport) std::int32_t FilterProc(HWND window, FilterImage* image, RowProc* writeRow,
                                                         RowProc* readRow, const char*)
#if KZ_MISBEHAVIOUR != 11
    noexcept
#endif
{
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image->width) * 3);
    const std::int32_t last = image->width - 1;
#if (KZ_MISBEHAVIOUR >= 8 && KZ_MISBEHAVIOUR <= 15) || KZ_MISBEHAVIOUR == 19 || KZ_MISBEHAVIOUR == 20
    (void)writeRow; (void)readRow; (void)last;
#endif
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
#elif KZ_MISBEHAVIOUR == 8
    *static_cast<volatile int*>(nullptr) = 1;
#elif KZ_MISBEHAVIOUR == 9
    volatile int depth = 0;
    Deeper(&depth);
#elif KZ_MISBEHAVIOUR == 10
    RaiseException(0xE0004B5A, 0, 0, nullptr);
#elif KZ_MISBEHAVIOUR == 11
    throw std::runtime_error("a plug-in's own exception");
#elif KZ_MISBEHAVIOUR == 12
    ExitProcess(0);
#elif KZ_MISBEHAVIOUR == 13
    std::exit(0);
#elif KZ_MISBEHAVIOUR == 14
    std::abort();
#elif KZ_MISBEHAVIOUR == 15
    ExitThread(0);
#elif KZ_MISBEHAVIOUR == 19
    TerminateThread(GetCurrentThread(), 0);
#elif KZ_MISBEHAVIOUR == 20
    AddVectoredExceptionHandler(0, EndThreadOnOverflow);
    volatile int depth = 0;
    Deeper(&depth);
#elif KZ_MISBEHAVIOUR == 16
    (void)last;
    std::thread([window] { SendMessageA(window, WM_USER, kProgressStep, 50); }).join();
    CopyRows(image, writeRow, readRow);
#elif KZ_MISBEHAVIOUR == 17
    (void)last;
    std::thread([=] { CopyRows(image, writeRow, readRow); }).join();
#elif KZ_MISBEHAVIOUR == 21
    (void)last;
    static bool changed = false;
    if (!changed) {
        changed = true;
        if (!ChangeTheNamedFile()) return 0;
    }
    CopyRows(image, writeRow, readRow);
#elif KZ_MISBEHAVIOUR == 22
    CopyRows(image, writeRow, readRow);
    const std::int32_t height = image->height;
    std::thread([=] {
        std::vector<std::uint8_t> late(static_cast<std::size_t>(last + 1) * 3);
        for (std::int32_t i = 0; i < 200000; ++i) (*readRow)(i % height, 0, last, late.data(), kRowReserved);
    }).detach();
#elif KZ_MISBEHAVIOUR == 23
    (void)last;
    const HANDLE sender = CreateThread(
        nullptr, 0,
        [](void* to) -> DWORD {
            SendMessageA(static_cast<HWND>(to), WM_USER, kProgressStep, 50);
            return 0;
        },
        window, 0, nullptr);
    while (MsgWaitForMultipleObjects(1, &sender, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    CloseHandle(sender);
    CopyRows(image, writeRow, readRow);
#elif KZ_MISBEHAVIOUR == 18
    const std::int32_t bottom = image->height - 1;
    (*readRow)(bottom, 0, last, row.data(), kRowReserved);
    std::vector<std::uint8_t> inverse(row.size());
    for (std::size_t i = 0; i < row.size(); ++i) inverse[i] = static_cast<std::uint8_t>(255 - row[i]);  // grey stays grey
    (*writeRow)(bottom, 0, last, inverse.data(), kRowReserved);
    (*writeRow)(bottom, 0, last, row.data(), kRowReserved);
    for (std::int32_t i = 0; i < bottom; ++i) {
        (*readRow)(i, 0, last, row.data(), kRowReserved);
        (*writeRow)(i, 0, last, row.data(), kRowReserved);
    }
#elif KZ_MISBEHAVIOUR == 25
    (void)last;
    if (image->width == 13) *static_cast<volatile int*>(nullptr) = 1;
    CopyRows(image, writeRow, readRow);
#elif KZ_MISBEHAVIOUR == 24
    std::vector<std::uint8_t> inverse(row.size());
    for (std::int32_t i = 0; i < image->height; ++i) {
        (*readRow)(i, 0, last, row.data(), kRowReserved);
        for (std::size_t b = 0; b < row.size(); ++b) inverse[b] = static_cast<std::uint8_t>(255 - row[b]);
        (*writeRow)(i, 0, last, inverse.data(), kRowReserved);
        (*writeRow)(i, 0, last, row.data(), kRowReserved);
    }
#endif
    SendMessageA(window, WM_USER, kProgressEnd, 0);
    return 1;
}
