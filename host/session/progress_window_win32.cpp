/*
 * Turns window messages into calls on a ProgressEvents. The constructor registers the window
 * class, then creates a message-only window that carries the object's address. The static
 * procedure gets that address back from the window's user data and passes steps and the end on to
 * events_, which must outlive the window.
 */
#include "host/session/progress_window.h"

#include "host/pipeline/plugin_activity.h"
#include "host/system/host_error.h"
#include "interface/host_contract.h"

namespace kzhost {
namespace {

constexpr char kClassName[] = "kzhost.progress";

// The static runs the registration once per process, since a second one under the same name would
// fail. A failed first try is kept too: atom stays 0 and each later call throws.
void RegisterClassOnce(WNDPROC procedure) {
    static const ATOM atom = [procedure] {
        WNDCLASSEXA windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExA(&windowClass);
    }();
    if (atom == 0) throw HostError(HostFault::ProgressClassNotRegistered);
}

}  // namespace

ProgressWindow::ProgressWindow(ProgressEvents& events) : events_(events) {
    RegisterClassOnce(&Procedure);
    // The creation parameter carries `this` to WM_NCCREATE, which keeps it
    // in the window's user data for the procedure.
    window_ = UniqueWindow(CreateWindowExA(0, kClassName, "kzhost progress", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                           nullptr, GetModuleHandleA(nullptr), this));
    if (!window_) throw HostError(HostFault::ProgressWindowNotMade);
}

LRESULT CALLBACK ProgressWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // From here the window holds this object's address, so the object must stay where it is
        // while the window lives.
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    // Null for a message that arrives before WM_NCCREATE; such a message takes the default path
    // below. WM_NCCREATE itself also ends there, and its default answer lets the creation go on.
    auto* self = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self != nullptr && message == kProgressMessage) {
        // The message comes from inside the plug-in's FilterProc: nothing
        // may unwind through its frames.
        NotePluginProgress();
        try {
            if (wParam == static_cast<WPARAM>(kProgressStep)) {
                self->events_.OnProgress(static_cast<std::int32_t>(lParam));
            } else if (wParam == static_cast<WPARAM>(kProgressEnd)) {
                self->events_.OnEnd();
            }
        } catch (...) {
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace kzhost
