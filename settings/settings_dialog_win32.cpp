// FilterOption: the settings dialog, run from the module's RELIEFDLG template.
#include <windows.h>

#include <cstdint>

#include "plugin/exports.h"
#include "plugin/module_handle.h"
#include "settings/center_window.h"
#include "settings/filter_params.h"
#include "settings/settings_dialog.h"
#include "settings/settings_dialog_logic.h"
#include "settings/settings_file.h"

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow(dialog);
        CheckRadioButton(dialog, kFirstDirectionId, kLastDirectionId,
                         DirectionRadioId(params.direction));
        // Handed over as stored, even when it is neither 0 nor 1.
        CheckDlgButton(dialog, kAchromaticBoxId, static_cast<UINT>(params.achromatic));
        break;
    case WM_COMMAND: {
        // The notification code in the high word does not matter.
        const int id = LOWORD(wParam);
        if (id == IDOK) {
            EndDialog(dialog, 1);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, 0);
        } else if (id == kAchromaticBoxId) {
            params.achromatic = ToggledAchromatic(params.achromatic);
        } else if (id >= kFirstDirectionId && id <= kLastDirectionId) {
            params.direction = id - kFirstDirectionId;
        }
        break;
    }
    case WM_SYSCOMMAND:
        if (LOWORD(wParam) == SC_CLOSE) EndDialog(dialog, 0);
        break;
    default:
        break;
    }
    return 0;
}

extern "C" std::int32_t FilterOption(HWND parent, const char* settingsDir) noexcept {
    LoadSettings(settingsDir);
    // The wide call: an ANSI dialog would pass the template's UTF-16 texts
    // through the process's code page, and under anything but 932 the
    // Japanese texts would come out as question marks.
    // Nonzero is OK, and also -1 when the dialog could not be created: the
    // settings are then written back as loaded. An invalid owner gives 0.
    const INT_PTR result =
        DialogBoxParamW(moduleHandle, L"reliefdlg", parent, SettingsDialogProc, 0);
    if (result != 0) SaveSettings(settingsDir);
    return 1;
}
