#include "settings/center_window.h"

#include "settings/settings_dialog_logic.h"

void CenterWindow(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const WindowOrigin origin = CenteredOrigin(GetSystemMetrics(SM_CXSCREEN),
                                               GetSystemMetrics(SM_CYSCREEN), width, height);
    MoveWindow(window, origin.x, origin.y, width, height, TRUE);
}
