/*
 * Integer arithmetic that turns processors, memory and pictures into counts, each held to at least
 * one.
 */
#include "host/batch/worker_count.h"

#include <algorithm>
#include <cstddef>

namespace kzhost {

int DefaultJobs(int processors, std::uint64_t physicalBytes) {
    // Half of 2 GiB at 256 MiB each gives 4, so 16 processors get at most 4 jobs.
    const std::uint64_t byMemory = physicalBytes / 2 / kWorkerBudgetBytes;
    const std::uint64_t jobs = std::min<std::uint64_t>(
        {static_cast<std::uint64_t>(std::max(processors, 1)), byMemory, static_cast<std::uint64_t>(kMaxJobs)});
    return static_cast<int>(std::max<std::uint64_t>(jobs, 1));
}

int WorkersFor(int given, int processors, std::uint64_t physicalBytes, std::size_t pictures) {
    const int jobs = given > 0 ? given : DefaultJobs(processors, physicalBytes);
    // 8 jobs for 3 pictures give 3; no pictures still give 1.
    return static_cast<int>(std::max<std::size_t>(std::min<std::size_t>(static_cast<std::size_t>(jobs), pictures), 1));
}

int ProcessorsPerWorker(int processors, int workers) { return std::max(processors / std::max(workers, 1), 1); }

}  // namespace kzhost
