#pragma once
// The commands of kzhost. Each returns the exit code or throws a HostError.
#include "host/names/command_line.h"

namespace kzhost {

int TitleCommand(const CommandLine& line);
int RunCommand(const CommandLine& line);
int OptionsCommand(const CommandLine& line);
int SettingsCommand(const CommandLine& line);
// kzhost as a batch's worker process, its answers to the handle named.
int WorkerCommand(const std::wstring& channelHandle);

}  // namespace kzhost
