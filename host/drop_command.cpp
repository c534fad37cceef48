/*
 * Runs bare paths as a batch. AreDropped decides whether the arguments are such paths; DropCommand
 * then fills in a Run command line by hand instead of parsing one, expands its inputs, prints the
 * notes and hands RunBatch the jobs. StartText only fills two names into a stored text.
 */
#include "host/drop_command.h"

#include <algorithm>

#include "host/commands.h"
#include "host/names/batch_jobs.h"
#include "host/names/command_line.h"
#include "host/names/drop_names.h"
#include "host/names/input_names.h"
#include "host/plugin_beside.h"
#include "host/run_pictures.h"
#include "host/system/console_text.h"
#include "host/system/files.h"
#include "host/system/host_words.h"
#include "host/system/text.h"

namespace kzhost {

bool AreDropped(const std::vector<std::wstring>& arguments) {
    // The empty test comes first: it guards arguments[0], and all_of over no arguments would be
    // true.
    if (arguments.empty() || IsCommandName(arguments[0])) return false;
    return std::all_of(arguments.begin(), arguments.end(), [](const std::wstring& argument) {
        return !argument.empty() && argument[0] != L'-' && KindOf(argument) != PathKind::Missing;
    });
}

int DropCommand(const std::vector<std::wstring>& arguments) {
    CommandLine line;
    line.command = Command::Run;
    // The settings folder is then the plug-in's, as for run.
    line.pluginPath = PluginBesideKzhost();
    line.inputs = arguments;
    line.dropped = true;
    const ExpandedInputs expanded = WithInputsExpanded(line);
    for (const std::string& note : expanded.notes) WriteText(Stream::Out, note + "\n");
    // The callback borrows `expanded`, so it must not be called after RunBatch returns.
    return RunBatch(expanded.line, [&] { return DroppedJobs(expanded); });
}

std::string StartText() {
    return HostWordsText(HostWords::StartText,
                         {{"plugin", Utf8(kPluginBesideName)}, {"suffix", Utf8(kDroppedResultSuffix)}});
}

}  // namespace kzhost
