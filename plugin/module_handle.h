#pragma once
#include <windows.h>

// The module's instance handle, set by the entry routine at every loader
// notification; the dialog template is found through it.
extern HINSTANCE moduleHandle;
