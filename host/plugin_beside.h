#pragma once
// The plug-in a command takes when none is named: KZ_EDGE.dll beside
// kzhost.exe, where the package puts it, as for pictures dropped on it.
#include <string>

#include "host/names/command_line.h"

namespace kzhost {

// The plug-in's name beside kzhost.exe.
constexpr const wchar_t* kPluginBesideName = L"KZ_EDGE.dll";

// The full path of the DLL beside kzhost.exe; throws a HostError naming
// the place looked in when it is not there.
std::wstring PluginBesideKzhost();

// `line` with the plug-in beside kzhost.exe where a command that loads one
// (title, run, options) names none; settings reads only the folder and
// keeps "" (settings_command.cpp).
CommandLine WithPluginFilledIn(CommandLine line);

}  // namespace kzhost
