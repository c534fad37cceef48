#pragma once
// kzhost started with no argument: double-clicked, or typed alone.
namespace kzhost {

// The key that opens the settings dialog from a double-clicked window.
constexpr char kSettingsKey = 'S';

// Writes the start text (drop_command.h). In a console window of kzhost's
// own (started by Explorer) it then offers kSettingsKey, which opens the
// settings dialog of the KZ_EDGE.dll beside kzhost.exe as `kzhost options`
// does (its line tells where the settings went); any other key closes the
// window, and `closedByKey` is set so that no second key is waited for.
// With no plug-in beside kzhost.exe it says so instead of offering the key.
// Returns the exit status: 2 when nothing was done (typed alone, the
// window closed by another key, no plug-in beside), else the options
// command's (0 stored, 3 cancelled).
int StartCommand(bool ownWindow, bool& closedByKey);

}  // namespace kzhost
