#include "host/system/processors.h"

#include <windows.h>

#include <bitset>

namespace kzhost {

int UsableProcessors() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
    // The mask covers the process's processor group, at most 64.
    return static_cast<int>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
}

}  // namespace kzhost
