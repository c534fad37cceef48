#pragma once
// The run's pictures through the plug-in's FilterProc, each one planned,
// run (host/pipeline's PictureRun) and reported: one IN into OUT, or a
// batch of jobs (--out-dir, or pictures dropped on kzhost).
#include <functional>
#include <vector>

#include "host/names/batch_jobs.h"
#include "host/names/command_line.h"

namespace kzhost {

// IN into OUT (`job`); throws a HostError naming what failed.
void RunOne(const CommandLine& line, const Job& job);

// The batch's jobs, made by `makeJobs` once the plug-in is loaded: each
// failure told and counted, the others filtered, the next pictures read
// and decoded ahead; its summary at the end. The exit status.
int RunBatch(const CommandLine& line, const std::function<std::vector<Job>()>& makeJobs);

}  // namespace kzhost
