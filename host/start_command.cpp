#include "host/start_command.h"

#include <string>

#include "host/commands.h"
#include "host/drop_command.h"
#include "host/plugin_beside.h"
#include "host/system/console_text.h"
#include "host/system/host_error.h"
#include "host/system/host_words.h"
#include "host/system/own_console.h"

namespace kzhost {

int StartCommand(bool ownWindow, bool& closedByKey) {
    closedByKey = false;
    WriteText(Stream::Out, StartText());
    // Typed alone in a command prompt, or run by a script: nobody may be
    // there to press a key.
    if (!ownWindow) return kExitUsage;
    CommandLine line;
    line.command = Command::Options;
    try {
        line.pluginPath = PluginBesideKzhost();
    } catch (const HostError& error) {
        // No key to offer: the window says why, then waits to be closed.
        WriteText(Stream::Err, "\nkzhost: " + std::string(error.what()) + "\n");
        return kExitUsage;
    }
    const std::string prompt = HostWordsText(HostWords::SettingsKeyPrompt, {{"key", std::string(1, kSettingsKey)}});
    if (!PressedKey(prompt, kSettingsKey)) {
        closedByKey = true;
        return kExitUsage;
    }
    return OptionsCommand(line);
}

}  // namespace kzhost
