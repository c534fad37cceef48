// Opens the plug-in's settings dialog for a screenshot: prints the dialog's
// outer rectangle as WIDTHxHEIGHT+X+Y, keeps it open for the given number of
// seconds, then cancels it.
//   kz_show_dialog SETTINGS_DIR SECONDS
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "windows/dialog/dialog_driver.h"
#include "windows/plugin_module.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kz_show_dialog SETTINGS_DIR SECONDS\n");
        return 2;
    }
    UniqueModule plugin = LoadPlugin();
    auto filterOption = PluginExport<FilterOptionFn>(plugin, "FilterOption");
    if (filterOption == nullptr) return 1;
    DialogSession session(filterOption, argv[1]);
    HWND dialog = session.WaitForDialog();
    if (dialog == nullptr) return 1;
    RECT rect;
    GetWindowRect(dialog, &rect);
    std::printf("%ldx%ld+%ld+%ld\n", rect.right - rect.left, rect.bottom - rect.top, rect.left, rect.top);
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::atoi(argv[2])) * 1000);
    session.Click(IDCANCEL);
    return session.WaitForEnd() ? 0 : 1;
}
