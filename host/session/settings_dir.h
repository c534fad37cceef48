#pragma once
// The settingsDir string kzhost hands to the plug-in. The plug-in appends
// its file name to it directly, so a directory goes with a trailing
// separator, as a host passes its plug-in folder; and it takes the string
// in the ANSI code page, the one name kzhost ever converts to it.
#include <optional>
#include <string>

namespace kzhost {

struct SettingsFolder {
    std::wstring wide;  // for kzhost's own file work
    std::string ansi;   // for the plug-in: the same characters, no best fit
};

// `given` as the user typed it (a '\' added when it lacks a trailing
// separator; "" kept as ""), or else `defaultFolder`. Throws a HostError
// naming the folder when the code page cannot express it exactly or when it
// is too long for the plug-in.
SettingsFolder SettingsDirArgument(const std::optional<std::wstring>& given, const std::wstring& defaultFolder);

}  // namespace kzhost
