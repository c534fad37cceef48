#pragma once
#include <windows.h>

// Moves `window`, keeping its size, to the middle of the primary screen, and
// repaints it.
void CenterWindow(HWND window);
