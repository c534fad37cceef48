// The module entry routine and the module's state.
#include <windows.h>

#include "plugin/module_state.h"

HINSTANCE moduleHandle = nullptr;
FilterParams params = {};

// Called by the runtime's own entry routine (exported as _DllMainCRTStartup)
// for every notification, thread attach and detach included.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    moduleHandle = instance;
    return TRUE;
}
