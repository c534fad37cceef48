#pragma once
// kzhost's command line: which command, on which plug-in and files, with
// which options. Plain C++; the strings are the process's ANSI bytes.
#include <optional>
#include <string>
#include <vector>

namespace kzhost {

enum class Command { Help, Title, Run, Options };

struct CommandLine {
    Command command = Command::Help;
    std::string pluginPath;
    std::string inputPath;   // run only
    std::string outputPath;  // run only; ends in .png or .bmp
    std::optional<std::string> settingsDir;  // as given; unset means the plug-in's folder
    bool inPlace = false;    // run only
};

// The arguments after the program name. Throws a usage HostError for
// anything it does not understand.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The text of `kzhost --help`.
const char* UsageText();

}  // namespace kzhost
