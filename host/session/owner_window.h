#pragma once
// The hidden top-level window that owns the plug-in's settings dialog.
#include "host/system/win32_handles.h"

namespace kzhost {

// Throws a HostError when no window can be made (under wine: no display).
UniqueWindow CreateOwnerWindow();

}  // namespace kzhost
