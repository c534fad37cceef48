#pragma once
// The process-wide counts a leak would move, read at one moment: resident
// private memory, kernel handles (as the system counts them and as a scan of
// the handle table finds them: wine answers GetProcessHandleCount with 0),
// GDI and USER objects (GetGuiResources, which wine does not implement: it
// answers 0) and the windows the process owns, which wine does count.
#include <windows.h>

#include <cstdint>
#include <string>

#include "windows/hostile_host.h"

namespace soak {

struct ProcessCounters {
    std::size_t privateBytes = 0;
    DWORD handleCount = 0;
    DWORD openHandles = 0;
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    DWORD windows = 0;

    static ProcessCounters Now() {
        ProcessCounters counters;
        counters.privateBytes = hostile::PrivateBytes();
        GetProcessHandleCount(GetCurrentProcess(), &counters.handleCount);
        counters.openHandles = OpenHandles();
        counters.gdiObjects = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
        counters.userObjects = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
        counters.windows = OwnWindows();
        return counters;
    }

    std::string Describe() const {
        return "private " + std::to_string(privateBytes / 1024) + " KB, handles " +
               std::to_string(handleCount) + " (scan " + std::to_string(openHandles) + "), GDI " +
               std::to_string(gdiObjects) + ", USER " + std::to_string(userObjects) + ", windows " +
               std::to_string(windows);
    }

private:
    // Kernel handles are multiples of 4; the table is scanned far beyond
    // what this process ever holds.
    static DWORD OpenHandles() {
        DWORD open = 0;
        for (std::uintptr_t value = 4; value < 0x10000; value += 4) {
            DWORD flags = 0;
            if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++open;
        }
        return open;
    }

    static BOOL CALLBACK CountChild(HWND, LPARAM count) {
        ++*reinterpret_cast<DWORD*>(count);
        return TRUE;
    }
    static BOOL CALLBACK CountTopLevel(HWND window, LPARAM count) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId()) {
            ++*reinterpret_cast<DWORD*>(count);
            EnumChildWindows(window, &CountChild, count);
        }
        return TRUE;
    }
    // Top-level windows of this process with all their children.
    static DWORD OwnWindows() {
        DWORD count = 0;
        EnumWindows(&CountTopLevel, reinterpret_cast<LPARAM>(&count));
        return count;
    }
};

}  // namespace soak
