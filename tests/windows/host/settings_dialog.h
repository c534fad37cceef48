#pragma once
// KZ_EDGE's settings dialog as kzhost shows it, driven by a test: found
// among the windows of kzhost's process, its controls clicked.
#include <windows.h>

// The dialog's controls (resources/): the grey box, and direction 0.
constexpr int kAchromaticBox = 100;
constexpr int kDirectionZeroButton = 110;

// The visible dialog of the process, waited for up to 15 seconds; null
// when none appeared.
HWND WaitForDialog(DWORD processId);

// Clicks the dialog's control (IDOK, IDCANCEL too); false when it is not
// there or the dialog does not answer.
bool Click(HWND dialog, int control);
