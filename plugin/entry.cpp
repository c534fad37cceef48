// Module entry and the title export.
#include <windows.h>

#include "plugin/exports.h"
#include "plugin/module_handle.h"
#include "plugin/title.h"

HINSTANCE moduleHandle = nullptr;

// Called by the runtime's own entry routine (exported as _DllMainCRTStartup)
// for every notification, thread attach and detach included.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    moduleHandle = instance;
    return TRUE;
}

extern "C" std::int32_t FilterGetTitle(void*, char* title, std::int32_t* first,
                                       std::int32_t* second) noexcept {
    return WriteTitle(title, first, second);
}
