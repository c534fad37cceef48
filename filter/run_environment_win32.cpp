#include "filter/run_environment_win32.h"

#include <cstdint>
#include <limits>

namespace {

void* Acquire(void*, std::uint64_t bytes) {
    if (bytes > std::numeric_limits<SIZE_T>::max()) return nullptr;
    // A block beyond the system's whole commit limit cannot be had; asking
    // anyway is not free everywhere (wine's heap keeps the address range it
    // reserved for a request it then fails, and its page table for it).
    MEMORYSTATUSEX memory = {};
    memory.dwLength = sizeof memory;
    if (GlobalMemoryStatusEx(&memory) && bytes > memory.ullTotalPageFile) return nullptr;
    const HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(bytes));
    if (handle == nullptr) return nullptr;
    void* block = GlobalLock(handle);
    if (block == nullptr) GlobalFree(handle);
    return block;
}

void Release(void*, void* block) {
    const HGLOBAL handle = GlobalHandle(block);
    GlobalUnlock(handle);
    GlobalFree(handle);
}

void Send(void* window, std::int32_t code, std::int32_t percent) {
    SendMessageA(static_cast<HWND>(window), WM_USER, static_cast<WPARAM>(code),
                 static_cast<LPARAM>(percent));
}

}  // namespace

RunEnvironment WindowsRunEnvironment(HWND window) {
    return {Acquire, Release, Send, window};
}
