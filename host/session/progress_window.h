#pragma once
// The window that receives a run's progress messages: a message-only window
// (it needs no display), whose procedure hands WM_USER wParam 3 (per cent)
// and wParam 0 (end) to a ProgressEvents.
#include <windows.h>

#include "host/session/progress_bar.h"
#include "host/system/win32_handles.h"

namespace kzhost {

class ProgressWindow {
public:
    // Throws a HostError when the window cannot be created.
    explicit ProgressWindow(ProgressEvents& events);
    HWND handle() const { return window_.get(); }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    ProgressEvents& events_;
    UniqueWindow window_;
};

}  // namespace kzhost
