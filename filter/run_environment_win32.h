#pragma once
// The run's platform on Windows: the scratch block from global memory and
// the progress messages sent to the host's window.
#include <windows.h>

#include "filter/filter_run.h"

// Blocks from GlobalAlloc (movable, zero-filled, locked for the run) and
// WM_USER messages delivered to `window` with SendMessageA.
RunEnvironment WindowsRunEnvironment(HWND window);
