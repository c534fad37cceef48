#pragma once
// The window that receives a run's progress messages: a message-only window
// (it needs no display), whose procedure hands WM_USER wParam 3 (per cent)
// and wParam 0 (end) to a ProgressEvents.
#include <windows.h>

#include "host/progress_bar.h"
#include "host/win32_handles.h"

namespace kzhost {

class ProgressWindow {
public:
    // Throws a HostError when the window cannot be created.
    explicit ProgressWindow(ProgressEvents& events);
    HWND handle() const { return window_.get(); }
    // Messages with a wParam code other than the two known ones.
    long unknownMessages() const { return unknownMessages_; }

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    ProgressEvents& events_;
    long unknownMessages_ = 0;
    UniqueWindow window_;
};

}  // namespace kzhost
