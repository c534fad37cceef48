#pragma once
// A message-only window that hands every WM_USER the plug-in sends it (by a
// real SendMessageA) to the active test host. Needs no screen.
#include <windows.h>

#include <cstdint>

#include "run_host/run_host.h"

inline LRESULT CALLBACK ProgressWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        if (run_host::Host::Active() != nullptr) {
            run_host::Host::Active()->RecordMessage(static_cast<std::int64_t>(wParam),
                                                    static_cast<std::int64_t>(lParam));
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The window and its class, for one scope.
class ProgressWindow {
public:
    ProgressWindow() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &ProgressWindowProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kClass;
        registered_ = RegisterClassA(&windowClass) != 0;
        window_ = CreateWindowExA(0, kClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    }
    ~ProgressWindow() {
        if (window_ != nullptr) DestroyWindow(window_);
        if (registered_) UnregisterClassA(kClass, GetModuleHandleA(nullptr));
    }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;
    HWND get() const { return window_; }

private:
    static constexpr char kClass[] = "KzEdgeProgressRecorder";
    bool registered_ = false;
    HWND window_ = nullptr;
};
