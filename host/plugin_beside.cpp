/*
 * Finds the default plug-in in the program's own folder and puts its path into a parsed command
 * line that needs a plug-in but names none.
 */
#include "host/plugin_beside.h"

#include "host/system/files.h"
#include "host/system/host_error.h"
#include "host/system/program_folder.h"
#include "host/system/text.h"

namespace kzhost {

std::wstring PluginBesideKzhost() {
    const std::wstring path = ProgramFolder() + kPluginBesideName;
    if (KindOf(path) == PathKind::Missing) {
        throw HostError(HostFault::PluginNotBeside, {{"plugin", Utf8(kPluginBesideName)}, {"looked", Utf8(path)}});
    }
    return path;
}

CommandLine WithPluginFilledIn(CommandLine line) {
    const bool loadsOne = line.command == Command::Title || line.command == Command::Run ||
                          line.command == Command::Options;
    // A path already given skips the lookup, so a missing default cannot fail that command.
    if (loadsOne && line.pluginPath.empty()) line.pluginPath = PluginBesideKzhost();
    return line;
}

}  // namespace kzhost
