#pragma once
// What the Windows tests need around a test host under wine: the check that
// every buffer lies in the plug-in's own global block, and the process-wide
// counters compared before and after.
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <string>

#include "run_host/run_host.h"
#include "windows/plugin_module.h"
#include "windows/progress_window.h"

namespace hostile {

// The run's first buffer is the start of its scratch block (the previous
// row leads it); every buffer of the run must then lie inside that global
// block, whose size the system knows. A first buffer that is no global
// block's start fences the host to nothing, so every call is a fault.
inline RowProc& HostReader() {
    static RowProc reader = nullptr;  // the test host's own reader
    return reader;
}

inline std::int32_t FencingReader(std::int32_t row, std::int32_t first, std::int32_t last,
                                     void* pixels, std::int32_t reserved) {
    run_host::Host* host = run_host::Host::Active();
    if (host != nullptr && host->blockBegin == nullptr && pixels != nullptr) {
        const HGLOBAL block = GlobalHandle(pixels);
        host->blockBegin = static_cast<const std::uint8_t*>(pixels);
        host->blockBytes = block != nullptr ? GlobalSize(block) : 0;
    }
    return HostReader()(row, first, last, pixels, reserved);
}

inline void FenceBuffersToTheGlobalBlock(run_host::Host& host) {
    if (HostReader() == nullptr) HostReader() = host.readCell;
    host.readCell = &FencingReader;
}

// Busy blocks and bytes in the process heap, which serves global memory.
struct HeapUse {
    std::size_t blocks = 0;
    std::size_t bytes = 0;
    bool operator==(const HeapUse& other) const { return blocks == other.blocks && bytes == other.bytes; }
};

inline HeapUse ProcessHeapUse() {
    HeapUse use;
    const HANDLE heap = GetProcessHeap();
    HeapLock(heap);
    PROCESS_HEAP_ENTRY entry = {};
    while (HeapWalk(heap, &entry)) {
        if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) {
            ++use.blocks;
            use.bytes += entry.cbData;
        }
    }
    HeapUnlock(heap);
    return use;
}

// Bytes of the process's address space that are reserved or committed.
struct AddressSpaceUse {
    std::uint64_t committed = 0;
    std::uint64_t reserved = 0;
};

inline AddressSpaceUse AddressSpaceInUse() {
    AddressSpaceUse use;
    MEMORY_BASIC_INFORMATION region = {};
    for (const std::uint8_t* at = nullptr;
         VirtualQuery(at, &region, sizeof region) == sizeof region;
         at = static_cast<const std::uint8_t*>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT) use.committed += region.RegionSize;
        if (region.State == MEM_RESERVE) use.reserved += region.RegionSize;
    }
    return use;
}

// Resident private memory: wine reports it as PagefileUsage (its
// PrivateUsage stays 0); on Windows it is the commit charge.
inline std::size_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof counters;
    K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof counters);
    return counters.PrivateUsage > counters.PagefileUsage ? counters.PrivateUsage : counters.PagefileUsage;
}

}  // namespace hostile
