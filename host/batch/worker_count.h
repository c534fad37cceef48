#pragma once
// How many worker processes a batch runs on. Plain C++.
#include <cstddef>
#include <cstdint>

#include "host/names/command_line.h"

namespace kzhost {

// What one worker is counted to hold at its most: its one picture (pixels
// and metadata), the result's strips in flight, the process with the
// plug-in. A picture that needs more still runs; the budget bounds the
// default only.
constexpr std::uint64_t kWorkerBudgetBytes = std::uint64_t{256} << 20;

// The default of --jobs: one worker a usable processor, no more than half
// the physical memory holds at kWorkerBudgetBytes each, at least one.
int DefaultJobs(int processors, std::uint64_t physicalBytes);

// The workers of a batch of `pictures` (those read by a worker): --jobs
// (`given`, 0 when unset) or the default, never more than the pictures.
// One means no worker: the batch runs in kzhost's own process.
int WorkersFor(int given, int processors, std::uint64_t physicalBytes, std::size_t pictures);

// The processors one worker's encoders share: the usable ones split
// between the workers, at least one, so that the batch runs about one
// thread a processor in all.
int ProcessorsPerWorker(int processors, int workers);

}  // namespace kzhost
