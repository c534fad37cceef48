#pragma once
// What the module keeps for its lifetime, process-wide.
#include <windows.h>

#include "settings/filter_params.h"

// The module's instance handle, set by the entry routine at every loader
// notification; the dialog template is found through it.
extern HINSTANCE moduleHandle;

// The module's one parameter record, all zeros at load. Every export that
// uses it loads the settings file into it first, so what carries from call
// to call is the file, and the bytes a missing or short file leaves alone.
extern FilterParams params;
