#pragma once
#include <windows.h>

// The settings dialog's procedure: carries each click on the direction radio
// buttons and the achromatic check box into `params` at once, and ends the
// dialog with 1 for OK, 0 for Cancel, Escape or closing. Returns 0 for every
// message, WM_INITDIALOG included, so the system leaves the focus alone.
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
