// kzhost run: pictures through the plug-in's FilterProc, one IN into OUT or
// many into a folder.
#include "host/commands.h"
#include "host/names/batch_jobs.h"
#include "host/names/input_names.h"
#include "host/run_pictures.h"

namespace kzhost {

int RunCommand(const CommandLine& typed) {
    const ExpandedInputs expanded = WithInputsExpanded(typed);
    const CommandLine& line = expanded.line;
    if (!line.outDir) {
        RunOne(line, SingleJob(line));
        return 0;
    }
    return RunBatch(line, [&] { return OutDirJobs(expanded); });
}

}  // namespace kzhost
