/*
 * Finds another process's dialog by polling the top-level windows, then presses its buttons by
 * message; Click takes the handle that WaitForDialog returns.
 */
#include "windows/host/settings_dialog.h"

#include <string>

namespace {

struct DialogSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindDialogOf(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<DialogSearch*>(context);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    // #32770 is the window class the system gives its standard dialogs, so the process's other
    // windows don't match.
    if (processId == search->processId && IsWindowVisible(window) && std::string(className) == "#32770") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND WaitForDialog(DWORD processId) {
    for (int attempt = 0; attempt < 300; ++attempt) {
        DialogSearch search = {processId, nullptr};
        EnumWindows(FindDialogOf, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) return search.found;
        Sleep(50);
    }
    return nullptr;
}

bool Click(HWND dialog, int control) {
    HWND button = GetDlgItem(dialog, control);
    DWORD_PTR result = 0;
    // A handler still busy after 5 seconds gives false, although the click was delivered.
    return button != nullptr && SendMessageTimeoutA(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, 5000, &result) != 0;
}
