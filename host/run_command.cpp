// kzhost run: pictures through the plug-in's FilterProc, one IN into OUT or
// many into a folder.
#include "host/commands.h"
#include "host/names/batch_jobs.h"
#include "host/names/existing_results.h"
#include "host/names/input_names.h"
#include "host/run_pictures.h"
#include "host/system/console_text.h"
#include "host/system/files.h"
#include "host/system/host_words.h"
#include "host/system/text.h"

namespace kzhost {

int RunCommand(const CommandLine& typed) {
    const ExpandedInputs expanded = WithInputsExpanded(typed);
    const CommandLine& line = expanded.line;
    if (!line.outDir) {
        const Job job = SingleJob(line);
        // OUT being IN stays the error it is (RunOne).
        if (ResultAlreadyThere(job) && !SameFile(job.input, job.output)) {
            if (!line.quiet) WriteText(Stream::Out, SkippedLine(job));
            return 0;
        }
        RunOne(line, job);
        return 0;
    }
    if (!line.quiet) {
        for (const std::string& note : expanded.notes) WriteText(Stream::Out, note + "\n");
    }
    return RunBatch(line, [&] { return OutDirJobs(expanded); });
}

}  // namespace kzhost
