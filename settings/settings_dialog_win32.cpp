#include "settings/settings_dialog.h"

#include "settings/center_window.h"
#include "settings/settings_dialog_logic.h"

namespace {

// The record the open dialog edits. Its procedure has no other way to it:
// the dialog's initial parameter stays 0, as the host sees it. One modal
// dialog at a time, on the host's thread.
FilterParams* Record = nullptr;

// Returns 0 for every message, WM_INITDIALOG included, so the system leaves
// the focus alone.
INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    FilterParams& record = *Record;
    switch (message) {
    case WM_INITDIALOG:
        CenterWindow(dialog);
        CheckRadioButton(dialog, kFirstDirectionId, kLastDirectionId,
                         DirectionRadioId(record.direction));
        // Handed over as stored, even when it is neither 0 nor 1.
        CheckDlgButton(dialog, kAchromaticBoxId, static_cast<UINT>(record.achromatic));
        break;
    case WM_COMMAND: {
        // The notification code in the high word does not matter.
        const int id = LOWORD(wParam);
        if (id == IDOK) {
            EndDialog(dialog, 1);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, 0);
        } else if (id == kAchromaticBoxId) {
            record.achromatic = ToggledAchromatic(record.achromatic);
        } else if (id >= kFirstDirectionId && id <= kLastDirectionId) {
            record.direction = id - kFirstDirectionId;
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

}  // namespace

INT_PTR RunSettingsDialog(HINSTANCE module, HWND parent, FilterParams& record) {
    Record = &record;
    // The wide call: an ANSI dialog would pass the template's UTF-16 texts
    // through the process's code page, and under anything but 932 the
    // Japanese texts would come out as question marks.
    const INT_PTR result = DialogBoxParamW(module, L"reliefdlg", parent, Procedure, 0);
    Record = nullptr;
    return result;
}
