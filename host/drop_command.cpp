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
#include "host/system/text.h"

namespace kzhost {

bool AreDropped(const std::vector<std::wstring>& arguments) {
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
    return RunBatch(expanded.line, [&] { return DroppedJobs(expanded); });
}

std::string StartText() {
    const std::string suffix = Utf8(kDroppedResultSuffix);
    return "kzhost filters pictures through the plug-in " + Utf8(kDropPluginName) +
           " beside it.\n"
           "\n"
           "Drop pictures (PNG, BMP, JPEG), or folders of them, onto kzhost.exe in\n"
           "Explorer. Each result is written beside its picture: photo.jpg gives\n"
           "photo" + suffix + ".png, or photo" + suffix +
           " (2).png when that name is taken, so no file\n"
           "is ever replaced; scan.png and scan.jpg dropped together give\n"
           "scan.png" + suffix + ".png and scan.jpg" + suffix + ".png. A folder's earlier results\n"
           "are left out. The settings are those stored beside the plug-in.\n"
           "\n"
           "Or run it from a command prompt: 'kzhost --help' lists its commands, and\n"
           "'kzhost settings' shows and changes the settings.\n";
}

}  // namespace kzhost
