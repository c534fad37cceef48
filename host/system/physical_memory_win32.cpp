/*
 * Asks the system afresh at each call; dwLength must be set first or it fails.
 */
#include "host/system/physical_memory.h"

#include <windows.h>

namespace kzhost {

std::uint64_t PhysicalMemoryBytes() {
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

}  // namespace kzhost
