#pragma once
// The settingsDir string kzhost hands to the plug-in. The plug-in appends
// its file name to it directly, so a directory goes with a trailing
// separator, as a host passes its plug-in folder. Plain C++.
#include <optional>
#include <string>

namespace kzhost {

// The longest settingsDir that still leaves room for the file name in the
// plug-in's 256-byte path.
constexpr std::size_t kMaxSettingsDirBytes = 244;

// `given` as the user typed it (a '\' added when it lacks a trailing
// separator; "" kept as ""), or else the plug-in's folder. Throws a
// HostError when the result is too long for the plug-in.
std::string SettingsDirArgument(const std::optional<std::string>& given, const std::string& pluginFolder);

}  // namespace kzhost
