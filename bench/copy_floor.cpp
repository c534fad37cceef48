/*
 * Repeats the row traffic of a filter run on a run_host::Host with no filtering, so that its time
 * is the floor for whole runs.
 */
#include "bench/copy_floor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "filter/filter_run.h"
#include "interface/host_contract.h"

void CopyFloorRun(run_host::Host& host) {
    const std::int32_t width = host.image.width;
    const std::int32_t height = host.image.height;
    const RunEnvironment env = host.Environment();
    auto* block = static_cast<std::uint8_t*>(env.acquireBlock(env.context, ScratchBlockBytes(width)));
    const std::size_t stride = static_cast<std::size_t>(ScratchRowBytes(width));
    std::uint8_t* previous = block;
    std::uint8_t* current = block + stride;
    std::uint8_t* next = block + 2 * stride;
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(width);
    (*host.readCell)(0, 0, width - 1, previous, kRowReserved);
    // Each pass reads the current row and the one below, clamped at the bottom, so after the first
    // read a height of 3 reads rows 0 and 1, 1 and 2, 2 and 2: seven reads for three writes.
    for (std::int32_t i = 0; i < height; ++i) {
        if (i % 5 == 0) env.sendProgress(env.context, kProgressStep, ProgressPercent(i, height));
        (*host.readCell)(i, 0, width - 1, current, kRowReserved);
        (*host.readCell)(std::min(i + 1, height - 1), 0, width - 1, next, kRowReserved);
        std::memcpy(previous, current, rowBytes);
        (*host.writeCell)(i, 0, width - 1, current, kRowReserved);
    }
    env.releaseBlock(env.context, block);
    env.sendProgress(env.context, kProgressEnd, 0);
}
