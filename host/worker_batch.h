#pragma once
// A batch's pictures on worker processes (host/batch): kzhost's side of
// them, which hands out the jobs it made, checks each result against those
// the batch wrote earlier, and tells each picture's lines in its turn.
#include <vector>

#include "host/batch/batch_coordinator.h"
#include "host/names/batch_jobs.h"
#include "host/names/command_line.h"
#include "host/session/progress_bar.h"
#include "host/session/settings_dir.h"

namespace kzhost {

// The `jobs` on `workers` worker processes, each given the plug-in, its
// settings folder and the options of `line`.
BatchCounts RunOnWorkerProcesses(const CommandLine& line, const std::vector<Job>& jobs,
                                 const SettingsFolder& settings, int workers, ProgressBar& bar);

}  // namespace kzhost
