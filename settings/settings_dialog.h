#pragma once
// The settings dialog, run from the module's RELIEFDLG template.
#include <windows.h>

#include "settings/filter_params.h"

// Runs the dialog modally, owned by `parent`, from the template in `module`.
// Each click on the direction radio buttons and the achromatic check box
// reaches `record` at once; the result is 1 for OK, 0 for Cancel, Escape,
// closing or an invalid owner, and -1 when the dialog cannot be created.
INT_PTR RunSettingsDialog(HINSTANCE module, HWND parent, FilterParams& record);
