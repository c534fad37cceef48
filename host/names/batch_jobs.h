#pragma once
// The jobs of a run: each picture with the name of its result, its format,
// and why it fails before it is read, if it does. A batch's jobs are
// refused whole when its --out-dir cannot be a folder, two pictures would
// write one file or a result would land on one of the pictures; a result
// whose name cannot be made fails its picture alone.
#include <optional>
#include <string>
#include <vector>

#include "host/names/input_names.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

struct Job {
    std::wstring input;
    std::wstring output;
    OutputFormat format;
    ArgumentFault fault;        // why the argument names no picture: a failed picture of the batch
    bool keepExisting = false;  // a file that appears at `output` meanwhile is not replaced
    bool skipExisting = false;  // --skip-existing: a result there already is kept (existing_results.h)
};

// IN into OUT.
Job SingleJob(const CommandLine& line);
// Each picture into --out-dir, under its name by --name (its stem by
// default) and the folder's format's extension.
std::vector<Job> OutDirJobs(const ExpandedInputs& expanded);
// Each dropped picture into a new PNG beside it (NewNamesBeside).
std::vector<Job> DroppedJobs(const ExpandedInputs& expanded);

}  // namespace kzhost
