/*
 * Turns the arguments after the program name into a CommandLine. The first one picks a row of
 * kShapes, and that row decides which options the rest may hold and how many positionals there
 * must be; the two may be mixed in any order. Whatever does not fit is thrown as a UsageError that
 * points to the help. The paths are only stored, and no file is opened here.
 */
#include "host/command_line.h"

#include "host/host_error.h"
#include "host/image_io.h"

namespace kzhost {
namespace {

constexpr const char kSettingsDirOption[] = "--settings-dir";

struct cl_CommandShape {
    const char* name;
    Command command;
    std::size_t positionals;  // after the command name
    bool takesSettingsDir;
    bool takesInPlace;
};

// An option is recognised only where its flag is true, and the count is exact, not a minimum.
constexpr cl_CommandShape kShapes[] = {
    {"title", Command::Title, 1, false, false},
    {"run", Command::Run, 3, true, true},
    {"options", Command::Options, 1, true, false},
};

std::string cl_Hint(const std::string& problem) { return problem + " (see kzhost --help)"; }

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    if (arguments.empty()) throw UsageError(cl_Hint("no command given"));
    const std::string& name = arguments[0];
    // The line still holds its default command, Help; arguments after this one are not looked at.
    if (name == "--help" || name == "-h" || name == "help" || name == "/?") return line;

    const cl_CommandShape* shape = nullptr;
    for (const auto& s : kShapes) {
        if (name == s.name) shape = &s;
    }
    if (shape == nullptr) throw UsageError(cl_Hint("unknown command '" + name + "'"));
    line.command = shape->command;

    std::vector<std::string> positionals;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const std::string settingsPrefix = std::string(kSettingsDirOption) + "=";
        if (shape->takesSettingsDir && argument == kSettingsDirOption) {
            if (i + 1 == arguments.size()) throw UsageError(cl_Hint("--settings-dir needs a directory"));
            // The next argument is taken whatever it looks like, so "--settings-dir --in-place"
            // names a directory. Stepping i past it keeps it out of the positionals.
            line.settingsDir = arguments[++i];
        } else if (shape->takesSettingsDir && argument.compare(0, settingsPrefix.size(), settingsPrefix) == 0) {
            // "--settings-dir=" sets an empty string, which is not the same as leaving it unset.
            // If the option is repeated, the last one counts.
            line.settingsDir = argument.substr(settingsPrefix.size());
        } else if (shape->takesInPlace && argument == "--in-place") {
            line.inPlace = true;
        } else if (argument.size() > 1 && argument[0] == '-' && argument[1] == '-') {
            // An option of another command ends here too, such as --in-place after title. With a
            // single dash, as in "-x", an argument is a positional.
            throw UsageError(cl_Hint("'" + name + "' has no option '" + argument + "'"));
        } else {
            positionals.push_back(argument);
        }
    }
    // The indexing below relies on this: every row asks for at least one positional, and run for
    // three.
    if (positionals.size() != shape->positionals) {
        throw UsageError(cl_Hint("'" + name + "' takes " + std::to_string(shape->positionals) +
                                 (shape->positionals == 1 ? " argument" : " arguments") + ", not " +
                                 std::to_string(positionals.size())));
    }
    line.pluginPath = positionals[0];
    if (line.command == Command::Run) {
        line.inputPath = positionals[1];
        line.outputPath = positionals[2];
        if (!FormatForPath(line.outputPath)) {
            throw UsageError(cl_Hint("OUT must end in .png or .bmp: '" + line.outputPath + "'"));
        }
    }
    return line;
}

const char* UsageText() {
    // The commands and their arguments are repeated here by hand, so a change to kShapes needs one
    // here as well.
    return "usage: kzhost title PLUGIN.dll\n"
           "       kzhost run PLUGIN.dll IN OUT [--settings-dir DIR] [--in-place]\n"
           "       kzhost options PLUGIN.dll [--settings-dir DIR]\n"
           "\n"
           "A small host of the filter plug-in interface, to try a plug-in on a picture.\n"
           "\n"
           "  title    prints the plug-in's title, then the two integers it reports.\n"
           "  run      filters the picture IN (PNG, BMP, JPEG, TGA, GIF, PSD, PNM ...) through\n"
           "           the plug-in and writes OUT, a PNG or BMP by its extension. OUT appears\n"
           "           only when the run succeeds; IN is never changed.\n"
           "  options  opens the plug-in's settings dialog, to change the settings that\n"
           "           later runs with the same settings directory use.\n"
           "\n"
           "  --settings-dir DIR  where the plug-in keeps its settings file. The default\n"
           "                      is the plug-in's own folder. The plug-in puts its file\n"
           "                      name straight after the directory, so kzhost passes DIR\n"
           "                      with a trailing '\\', adding one when DIR lacks it; an\n"
           "                      empty DIR (\"\") is passed as is: the current directory.\n"
           "  --in-place          the plug-in writes its result rows into the picture it\n"
           "                      reads from (default: into a separate picture).\n"
           "\n"
           "Exit status: 0 done, 1 failed, 2 bad usage. Errors are one line on stderr.\n";
}

}  // namespace kzhost
