/*
 * Turns the arguments of kzhost into one checked CommandLine, or throws a UsageFault that names
 * what is wrong with them. ParseCommandLine finds the command in a table, then walks the remaining
 * arguments, sorting them into options and names. Options are looked up in a second table, and
 * SetOption checks and stores their values as they come. Rules that join several arguments, such
 * as a format that needs an output directory, are tested after that walk, since options may stand
 * on either side of the names. The small lookups for commands and output formats and the help text
 * in two languages serve the same command line.
 */
#include "host/names/command_line.h"

#include <algorithm>

#include "interface/run_arithmetic.h"
#include "host/names/result_names.h"
#include "host/pictures/output_formats.h"
#include "host/system/host_error.h"
#include "host/system/utf8.h"

namespace kzhost {
namespace {

// The largest --max-pixels: the widest picture the plug-in interface
// carries times the tallest; a larger limit would limit nothing.
constexpr std::int64_t kMaxPixelLimit = kMaxRunWidth * kMaxRunHeight;

// One bit for each option, so that a set of them fits in one unsigned. The same bits say which
// options a command allows (CommandShape::options) and which the user has already typed (`given`
// in ParseCommandLine). A new option needs an unused bit, a row in kOptionNames, a place in the
// mask of a command and a case in SetOption.
enum Option : unsigned {
    kSettingsDir = 1u << 0,
    kInPlace = 1u << 1,
    kMaxPixels = 1u << 2,
    kOutDir = 1u << 3,
    kFormat = 1u << 4,
    kDirection = 1u << 5,
    kGrey = 1u << 6,
    kTimings = 1u << 7,
    kThreads = 1u << 8,
    kQuality = 1u << 9,
    kName = 1u << 10,
    kSkipExisting = 1u << 11,
    kJobs = 1u << 12,
    kQuiet = 1u << 13,
};

// How an option is spelled and whether it takes a value. The name must be written in lower case
// with its dashes, because FindOption lowers only what the user typed. takesValue decides whether
// the parser may consume the argument that follows, so a wrong flag here would also shift the
// reading of what comes after.
struct OptionName {
    const wchar_t* name;
    Option option;
    bool takesValue;
};

// The order of the rows has no meaning, but a bit without a row can't be typed at all: its name
// would end as UnknownOption.
constexpr OptionName kOptionNames[] = {
    {L"--settings-dir", kSettingsDir, true}, {L"--in-place", kInPlace, false}, {L"--max-pixels", kMaxPixels, true},
    {L"--out-dir", kOutDir, true},           {L"--format", kFormat, true},      {L"--direction", kDirection, true},
    {L"--grey", kGrey, true},                {L"--timings", kTimings, false},   {L"--threads", kThreads, true},
    {L"--quality", kQuality, true},          {L"--name", kName, true},
    {L"--skip-existing", kSkipExisting, false}, {L"--jobs", kJobs, true},
    {L"--quiet", kQuiet, false},
};

// What a command is called and which options it accepts, as a mask of Option bits. An option
// outside the mask is refused with CommandHasNoOption, not as unknown, so the user learns that it
// belongs to another command.
struct CommandShape {
    const wchar_t* name;
    Command command;
    unsigned options;
};

// Names are in lower case for the same reason as the option names. A mask of 0, as for title,
// refuses every option. The words for help and the version have no row: ParseCommandLine answers
// them before it searches this table, and IsCommandName adds them by hand.
constexpr CommandShape kShapes[] = {
    {L"title", Command::Title, 0},
    {L"run", Command::Run, kSettingsDir | kInPlace | kMaxPixels | kOutDir | kFormat | kTimings | kThreads | kQuality |
                                         kName | kSkipExisting | kJobs | kQuiet | kDirection | kGrey},
    {L"options", Command::Options, kSettingsDir},
    {L"settings", Command::Settings, kSettingsDir | kDirection | kGrey},
};

// Command-line text in messages: ASCII as it is, anything else as UTF-8.
std::string Text(const std::wstring& text) { return WideToUtf8(text); }

// Commands, option names and their words are taken in any case, as Windows
// programs take them: compared in ASCII lower case.
std::wstring Lower(const std::wstring& text) {
    std::wstring lower = text;
    for (wchar_t& c : lower) {
        // Only A to Z are changed, whatever the locale, so a letter such as É stays as it is and
        // the result is the same on each system.
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return lower;
}

// Matches the whole name in any case: "--Format" is found, the shortened "--form" is not. Callers
// must cut off "=value" first. The pointer leads into the constant table and stays valid for the
// whole run; nullptr means there is no such option.
const OptionName* FindOption(const std::wstring& name) {
    for (const auto& option : kOptionNames) {
        if (Lower(name) == option.name) return &option;
    }
    return nullptr;
}

// Reads --max-pixels as a count from 1 to kMaxPixelLimit. SmallNumber won't do here, since the
// limit is far beyond an int. Leading zeros are harmless: "0250" gives 0, 2, 25, 250.
std::int64_t PixelCount(const std::wstring& value) {
    // The empty test is needed because all_of is true for an empty range. A sign, a space or a
    // digit of another script fails too, so the arithmetic below meets only 0 to 9.
    const bool digits = !value.empty() && std::all_of(value.begin(), value.end(), [](wchar_t c) {
        return c >= L'0' && c <= L'9';
    });
    if (!digits) throw UsageFault(HostFault::MaxPixelsNotANumber, {{"value", Text(value)}});
    // Digit by digit, stopping above the limit: no number is too long.
    std::int64_t count = 0;
    for (wchar_t c : value) {
        count = count * 10 + (c - L'0');
        // Tested after each digit, not once at the end: count is then at most the limit before the
        // next multiplication, about 1.6e15 by the help text, and ten times that still fits in 64
        // bits. Testing after the loop would let a long text overflow first.
        if (count > kMaxPixelLimit) {
            throw UsageFault(HostFault::MaxPixelsAboveLimit, {{"most", kMaxPixelLimit}, {"value", Text(value)}});
        }
    }
    // Zero, also written "000", would refuse every picture, so it gets the same answer as text
    // that is no number.
    if (count == 0) throw UsageFault(HostFault::MaxPixelsNotANumber, {{"value", Text(value)}});
    return count;
}

// `value` as a whole number of at most `most` digits; 0 when it is not one.
int SmallNumber(const std::wstring& value, std::size_t most) {
    // `most` counts characters, not the value, and leading zeros count as well: with 3, "064" is
    // 64 but "0064" is 0. The bound also keeps std::stoi from throwing out_of_range, as the
    // callers ask for at most 4 digits, which is 9999 at the largest.
    const bool digits = !value.empty() && value.size() <= most && std::all_of(value.begin(), value.end(), [](wchar_t c) {
        return c >= L'0' && c <= L'9';
    });
    // A typed "0" and unusable text give the same 0. Callers can't tell them apart, so 0 must lie
    // outside the range they accept.
    return digits ? std::stoi(value) : 0;
}

// Unusable text arrives from SmallNumber as 0 and fails the same range test as a number that is
// too small, so "abc", "0" and "12345" share one message, which shows the text as typed.
int ThreadCount(const std::wstring& value) {
    const int count = SmallNumber(value, 4);
    if (count < 1 || count > kMaxThreads) {
        throw UsageFault(HostFault::ThreadsOutOfRange, {{"most", kMaxThreads}, {"value", Text(value)}});
    }
    return count;
}

// Works as ThreadCount does, with one digit less. If kMaxJobs ever grew beyond 999, the digit
// limit would have to grow with it, or larger counts would be refused as 0.
int JobCount(const std::wstring& value) {
    const int count = SmallNumber(value, 3);
    if (count < 1 || count > kMaxJobs) {
        throw UsageFault(HostFault::JobsOutOfRange, {{"most", kMaxJobs}, {"value", Text(value)}});
    }
    return count;
}

// Relies on kMinJpegQuality being above 0: only then does the 0 that SmallNumber gives for
// unusable text fall below the range. The help text states 1 to 100, which three digits cover.
int JpegQuality(const std::wstring& value) {
    const int quality = SmallNumber(value, 3);
    if (quality < kMinJpegQuality || quality > kMaxJpegQuality) {
        throw UsageFault(HostFault::QualityOutOfRange,
                         {{"least", kMinJpegQuality}, {"most", kMaxJpegQuality}, {"value", Text(value)}});
    }
    return quality;
}

// Checks one value and stores it. The caller has already made sure that the command allows the
// option and that it wasn't given before; for an option without a value, `value` is empty and not
// looked at. A bad value throws, which abandons the half-filled line, so nothing has to be undone.
void SetOption(CommandLine& line, Option option, const std::wstring& value) {
    switch (option) {
    // Stored without a check, even when empty: an empty directory has a meaning of its own here,
    // the current directory, as the help text explains. --out-dir below differs in this.
    case kSettingsDir: line.settingsDir = value; break;
    case kInPlace: line.inPlace = true; break;
    case kTimings: line.timings = true; break;
    case kSkipExisting: line.skipExisting = true; break;
    case kQuiet: line.quiet = true; break;
    case kName:
        // Checked before it is stored. No result is used, so a refusal can only come as an
        // exception.
        CheckNameTemplate(value);
        line.nameTemplate = value;
        break;
    case kMaxPixels: line.maxPixels = PixelCount(value); break;
    case kThreads: line.threads = ThreadCount(value); break;
    case kJobs: line.jobs = JobCount(value); break;
    case kQuality: line.jpegQuality = JpegQuality(value); break;
    case kOutDir:
        // An outDir that is set selects the batch form of run even when its text is empty, so an
        // empty one must be stopped here.
        if (value.empty()) throw UsageFault(HostFault::OutDirEmpty);
        line.outDir = value;
        break;
    case kFormat:
        // The word goes on in the case it was typed in, unlike the one for --grey, so matching
        // "PNG" is up to OutputFormatForWord. No row means an unknown format, and the message then
        // lists the accepted words.
        if (const OutputFormatRow* row = OutputFormatForWord(Text(value))) {
            line.outDirFormat = row->format;
        } else {
            throw UsageFault(HostFault::FormatUnknown, {{"formats", OutputWordsListed()}, {"value", Text(value)}});
        }
        break;
    case kDirection:
        // Compared as text, not as a number, so "01" or "+1" is refused.
        if (value != L"0" && value != L"1") {
            throw UsageFault(HostFault::DirectionUnknown, {{"value", Text(value)}});
        }
        line.direction = value == L"0" ? 0 : 1;
        break;
    case kGrey:
        // Exactly these two words, in any case: "ON" is taken, "1" or "true" is not. Since
        // everything else throws, the line that stores the choice need only ask for "on".
        if (Lower(value) != L"on" && Lower(value) != L"off") {
            throw UsageFault(HostFault::GreyUnknown, {{"value", Text(value)}});
        }
        line.achromatic = Lower(value) == L"on";
        break;
    }
}

// The plug-in is told by its name: a first argument ending in .dll (any
// case). Without one, the commands that load a plug-in take the one
// beside kzhost.exe.
bool NamesPlugin(const std::wstring& argument) {
    // The length must be tested first: for a shorter argument size() - 4 would wrap round to a
    // huge position and substr would throw. Only the ending counts, so "C:\x\KZ_EDGE.DLL"
    // qualifies and no file is looked for.
    return argument.size() >= 4 && Lower(argument.substr(argument.size() - 4)) == L".dll";
}

// The arguments after the plug-in, if one was given.
void CheckPositionals(const CommandLine& line, const std::string& name, const std::vector<std::wstring>& rest) {
    // Expects the plug-in to be gone from `rest` already and line.outDir to be final, so it can
    // run only after all options are read. ParseCommandLine relies on it when it takes the names
    // of a run by index.
    const std::size_t n = rest.size();
    switch (line.command) {
    case Command::Title:
    case Command::Options:
    case Command::Settings:
        if (n != 0) throw UsageFault(HostFault::CommandTakesOnlyPlugin, {{"command", name}, {"value", Text(rest[0])}});
        break;
    case Command::Run:
        // A batch needs at least one picture and has no upper bound; a single run needs exactly IN
        // and OUT.
        if (line.outDir) {
            if (n < 1) throw UsageFault(HostFault::RunWithOutDirTakesPictures);
        } else if (n != 2) {
            // Both directions of a wrong count have their own message: one name gives
            // RunTakesTwoNotFewer, three give RunTakesTwoNotMore.
            throw UsageFault(n > 2 ? HostFault::RunTakesTwoNotMore : HostFault::RunTakesTwoNotFewer, {{"count", n}});
        }
        break;
    default: break;
    }
}

}  // namespace

// Tells whether a word would be taken as a command, in any case, without parsing anything else.
// The words in the last line repeat those that ParseCommandLine tests ahead of its table; a word
// added in one place must be added in the other, or the two will disagree about what a command is.
bool IsCommandName(const std::wstring& word) {
    const std::wstring lower = Lower(word);
    for (const auto& shape : kShapes) {
        if (lower == shape.name) return true;
    }
    return lower == L"help" || lower == L"/?" || lower == L"-h" || lower == L"--help" || lower == L"--version";
}

// Gives nullopt for a name whose format isn't known and leaves the reaction to the caller;
// ParseCommandLine turns it into OutExtensionUnknown.
std::optional<OutputFormat> OutputFormatForPath(const std::wstring& path) {
    if (const OutputFormatRow* row = OutputFormatForName(Text(path))) return row->format;
    return std::nullopt;
}

// The output format of a run with one picture. It expects a line that ParseCommandLine has
// accepted, of the form without an output directory. Standard output has no extension to go by, so
// its format is the one from --format, which is kept in outDirFormat although no directory is
// involved.
OutputFormat SingleOutputFormat(const CommandLine& line) {
    if (line.outputPath == kStandardStream) return line.outDirFormat;
    // Dereferenced without a test, because the parser refuses an output path with an unknown
    // extension. For a line put together in another way the optional could be empty, and reading
    // it would be undefined behaviour.
    return *OutputFormatForPath(line.outputPath);
}

// The order of the steps decides which mistake is reported when there are several: first the
// command, then the options from left to right, then the rules between them, then the number of
// names, and last the output's extension and the quality. The first one found throws, so a
// returned line has passed all of them.
CommandLine ParseCommandLine(const std::vector<std::wstring>& arguments) {
    CommandLine line;
    if (arguments.empty()) throw UsageFault(HostFault::NoCommand);
    const std::wstring command = Lower(arguments[0]);
    // Help is given whatever follows it, even wrong options. The line goes back untouched, so its
    // default command is what stands for help.
    if (command == L"--help" || command == L"-h" || command == L"help" || command == L"/?") return line;
    if (command == L"--version") {
        // Stricter than help: "--version" with anything after it is an error.
        if (arguments.size() > 1) throw UsageFault(HostFault::VersionTakesNoArguments);
        line.command = Command::Version;
        return line;
    }
    // Kept as the user typed it, for the messages; `command` is the lowered copy used for
    // comparing.
    const std::string name = Text(arguments[0]);
    const CommandShape* shape = nullptr;
    for (const auto& s : kShapes) {
        // The names in the table differ from each other, so at most one row matches and the loop
        // needs no break.
        if (command == s.name) shape = &s;
    }
    if (shape == nullptr) {
        // A first word with a dash is more likely a misplaced option than a misspelled command,
        // and is reported as one. A single "-" doesn't count, as it is no option anywhere.
        if (command.size() > 1 && command[0] == L'-') {
            // Without '=' find gives npos and substr then takes the whole word. "--format=png run"
            // is thus looked up as "--format" and reported as OptionBeforeCommand, while "--foo"
            // ends as UnknownOption.
            const std::wstring optionName = arguments[0].substr(0, arguments[0].find(L'='));
            if (FindOption(optionName) != nullptr) {
                throw UsageFault(HostFault::OptionBeforeCommand, {{"option", Text(optionName)}});
            }
            throw UsageFault(HostFault::UnknownOption, {{"option", Text(optionName)}});
        }
        throw UsageFault(HostFault::UnknownCommand, {{"command", name}});
    }
    line.command = shape->command;

    // Options anywhere after the command, each at most once; after "--"
    // every argument is a name, even one that starts with '-'.
    std::vector<std::wstring> positionals;
    // Bits of the options met so far. They serve to refuse repeats and, after the loop, to tell a
    // value that was typed from a default.
    unsigned given = 0;
    bool optionsEnded = false;
    // Starts behind the command. The body moves `i` on by one more when an option takes its value
    // from the next argument.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        // The length test lets "-", the standard stream, pass as a name, and also guards
        // argument[0] against an empty argument, which becomes a name too.
        if (optionsEnded || argument.size() < 2 || argument[0] != L'-') {
            positionals.push_back(argument);
            continue;
        }
        // Only the first "--" is dropped; once options have ended, a second one is a name like any
        // other. Directly after an option that awaits its value, "--" is that value and never gets
        // here.
        if (argument == L"--") {
            optionsEnded = true;
            continue;
        }
        // The first '=' separates, so a value may hold more of them: "--name=a=b" gives the value
        // "a=b".
        const std::size_t equals = argument.find(L'=');
        const std::wstring optionName = argument.substr(0, equals);
        const OptionName* option = FindOption(optionName);
        if (option == nullptr) throw UsageFault(HostFault::UnknownOption, {{"option", Text(optionName)}});
        if ((shape->options & option->option) == 0) {
            throw UsageFault(HostFault::CommandHasNoOption, {{"command", name}, {"option", Text(optionName)}});
        }
        // Refused even when both values are the same, and before SetOption, so a later value can't
        // quietly replace an earlier one.
        if ((given & option->option) != 0) throw UsageFault(HostFault::OptionGivenTwice, {{"option", Text(optionName)}});
        given |= option->option;
        std::wstring value;
        if (equals != std::wstring::npos) {
            // Applies to "--quiet=" as well, where nothing follows the sign.
            if (!option->takesValue) throw UsageFault(HostFault::OptionTakesNoValue, {{"option", Text(optionName)}});
            // May be empty, as in "--out-dir="; whether that is acceptable is for SetOption to
            // say.
            value = argument.substr(equals + 1);
        } else if (option->takesValue) {
            // The option is the last argument, so there is nothing to take. Without this test the
            // ++i below would read past the end of the vector.
            if (i + 1 == arguments.size()) {
                throw UsageFault(option->option == kSettingsDir || option->option == kOutDir
                                     ? HostFault::OptionNeedsDirectory
                                     : HostFault::OptionNeedsValue,
                                 {{"option", Text(optionName)}});
            }
            // Taken as it is, even when it starts with a dash: in "--out-dir --quiet" the
            // directory is called "--quiet" and the option isn't set.
            value = arguments[++i];
        }
        SetOption(line, option->option, value);
    }
    // Looks at the first name, not the first argument, so options may stand between the command
    // and the plug-in. It is removed so that the count and the indexes below concern pictures
    // alone; a later name in .dll stays among the pictures.
    if (!positionals.empty() && NamesPlugin(positionals[0])) {
        line.pluginPath = positionals[0];
        positionals.erase(positionals.begin());
    }
    // Read from the bits, because outDirFormat always holds some format and can't show whether the
    // user chose it.
    const bool formatGiven = (given & kFormat) != 0;
    const bool qualityGiven = (given & kQuality) != 0;
    // This runs before the names are counted, so the size is tested before positionals[1] is read.
    // Only the form "run IN -" qualifies; with --out-dir a "-" is refused further down.
    const bool toStandardOutput =
        line.command == Command::Run && !line.outDir && positionals.size() == 2 && positionals[1] == kStandardStream;
    // With an OUT file the extension decides the format, so "run a.png b.jpg --format jpg" is
    // refused even though the two agree. That leaves a single source for the format.
    if (formatGiven && !line.outDir && !toStandardOutput) {
        throw UsageFault(HostFault::FormatWithoutOutDir);
    }
    // Nothing else tells the format of standard output, and the default that a batch has isn't
    // used here: the user must name one.
    if (toStandardOutput && !formatGiven) {
        throw UsageFault(HostFault::StandardOutputNeedsFormat, {{"formats", OutputWordsListed()}});
    }
    // A single run names its result itself, so a template would have no effect there.
    if (line.nameTemplate && !line.outDir) throw UsageFault(HostFault::NameWithoutOutDir);
    // Must come before the names are used below: after it a run without --out-dir has exactly two.
    CheckPositionals(line, name, positionals);
    if (line.command == Command::Run) {
        if (line.outDir) {
            line.inputs = positionals;
            // A batch names each result after its picture, and standard input has no name to build
            // on. This holds for a "-" after "--" too.
            for (const std::wstring& input : line.inputs) {
                if (input == kStandardStream) throw UsageFault(HostFault::StandardInputInBatch);
            }
        } else {
            // The input may be "-" here. It is stored as typed; wildcards aren't expanded at this
            // point.
            line.inputs = {positionals[0]};
            line.outputPath = positionals[1];
            // Must stay ahead of the call to SingleOutputFormat below, which dereferences the
            // format for this path without asking. "-" is exempt because --format has been made
            // sure of above.
            if (line.outputPath != kStandardStream && !OutputFormatForPath(line.outputPath)) {
                throw UsageFault(HostFault::OutExtensionUnknown,
                                 {{"extensions", OutputExtensionsListed()}, {"path", Text(line.outputPath)}});
            }
        }
        // A quality for a file that has none is a mistake, not a setting.
        const OutputFormat format = line.outDir ? line.outDirFormat : SingleOutputFormat(line);
        if (qualityGiven && !OutputFormatOf(format).takesQuality) {
            throw UsageFault(HostFault::QualityWithoutJpeg);
        }
    }
    return line;
}

// The help in English and then in Japanese; the two must be kept in step by hand. Limits and
// defaults are typed out, such as 1 to 64 jobs, so a change to kMaxJobs, kMaxThreads or
// kMaxPixelLimit doesn't reach the text. --lang is described here but has no row in kOptionNames,
// so it has to be taken out before ParseCommandLine sees the arguments. The Japanese stands in
// plain narrow literals, which come out as UTF-8 only if the file is saved and compiled as such.
MessageTexts UsageTexts() {
    return {"usage: kzhost title [PLUGIN.dll]\n"
           "       kzhost run [PLUGIN.dll] IN OUT [--settings-dir DIR] [--in-place]\n"
           "                  [--max-pixels N] [--threads N] [--timings] [--quality N]\n"
           "                  [--skip-existing] [--direction 0|1] [--grey on|off]\n"
           "                  [--quiet]\n"
           "       kzhost run [PLUGIN.dll] - - --format png|bmp|jpg [options of run]\n"
           "       kzhost run [PLUGIN.dll] IN... --out-dir DIR [--format png|bmp|jpg]\n"
           "                  [--name TEMPLATE] [--jobs N] and the options of run above\n"
           "       kzhost options [PLUGIN.dll] [--settings-dir DIR]\n"
           "       kzhost settings [PLUGIN.dll] [--settings-dir DIR]\n"
           "                  [--direction 0|1] [--grey on|off]\n"
           "       kzhost PICTURE...\n"
           "       kzhost --version | --help\n"
           "       Any of them takes --lang ja|en, the language of kzhost's messages.\n"
           "\n"
           "A small host of the filter plug-in interface, to try a plug-in on pictures.\n"
           "\n"
           "The command comes first; its options go anywhere after it, each at most\n"
           "once, and -- ends them (kzhost run -- -x.png out.png). The first argument\n"
           "after the command is the plug-in when it ends in .dll; without one, the\n"
           "KZ_EDGE.dll beside kzhost.exe is used.\n"
           "\n"
           "  title     prints the plug-in's title, then the two integers it reports.\n"
           "  run       filters the picture IN through the plug-in and writes OUT, a PNG,\n"
           "            BMP or JPEG (.jpg, .jpeg) by its extension. OUT appears only when\n"
           "            the run succeeded, and replaces an existing OUT only then; IN is\n"
           "            never changed, and a read-only OUT is refused. IN - reads\n"
           "            standard input (whole, before its header is checked), OUT -\n"
           "            writes standard output, in the format --format names, once the\n"
           "            run succeeded; the lines then go to stderr. With --out-dir\n"
           "            every name after the plug-in is a picture, each result goes\n"
           "            to DIR\\<its name without extension>.<format> (PNG by default;\n"
           "            --name changes the name), and a picture that fails is reported\n"
           "            and the batch goes on; the last line counts what succeeded and\n"
           "            failed (and what --skip-existing kept). The pictures are\n"
           "            filtered by worker processes (--jobs), each loading the plug-in\n"
           "            once; the lines and results are those of one picture after\n"
           "            another. A plug-in that crashes, ends or hangs in a worker fails\n"
           "            that picture alone; after 3 such pictures in a row the batch\n"
           "            stops.\n"
           "  options   opens the plug-in's settings dialog (needs a display) and says\n"
           "            whether OK stored the choice or Cancel left the settings as they\n"
           "            were (exit status 3).\n"
           "  settings  prints the two settings of the KZ_EDGE plug-in that a run would use\n"
           "            and, with --direction or --grey, stores them in its settings file\n"
           "            kz_edge.dat as the dialog's OK does. Without PLUGIN.dll the folder\n"
           "            defaults to kzhost's own.\n"
           "  PICTURE... what Explorer passes for pictures dropped on kzhost.exe: when no\n"
           "            argument is a command or starts with '-' and each names an existing\n"
           "            file or folder, they go through the KZ_EDGE.dll beside kzhost.exe\n"
           "            as a batch, each result beside its picture as NAME-contour.png\n"
           "            (then NAME-contour (2).png ...: no file is replaced); two pictures\n"
           "            of one folder with one name but their extensions keep those:\n"
           "            scan.jpg-contour.png, scan.png-contour.png. A drop takes no\n"
           "            options.\n"
           "\n"
           "Pictures read: PNG (every kind; chunk checksums and the compressed data are\n"
           "checked), BMP (uncompressed, RLE8 and RLE4) and JPEG (baseline and\n"
           "progressive, Huffman- or arithmetic-coded, decoded by libjpeg-turbo; at most\n"
           "500 scans), told by their content. A damaged, cut-off or inconsistent file is\n"
           "an error, never a result. The plug-in filters the three colour bytes of each\n"
           "pixel; alpha passes through unchanged (a JPEG result has none), a result\n"
           "that is all grey is written greyscale, 16-bit samples are rounded to 8 bits,\n"
           "and a JPEG's orientation is applied. The colour profile, resolution and EXIF\n"
           "are kept where the result's format holds them.\n"
           "\n"
           "IN may hold the wildcards * and ? in its last part: the matching files, in\n"
           "Explorer's order (big2 before big10). With --out-dir, a folder as IN stands\n"
           "for the .png, .bmp, .jpg and .jpeg files directly in it, in that order; one\n"
           "line names the folder's other files and one its subfolders, which are left\n"
           "out. In a batch, kzhost's own earlier results (NAME-contour.png,\n"
           "NAME-contour (2).png, of any format) that a folder holds or a pattern matches\n"
           "are left out and counted in one line, unless the pattern names them\n"
           "(*-contour.png); a file named itself always goes. A pattern that matches\n"
           "nothing, or a folder with no picture, is then one failed picture of the\n"
           "batch, as a missing file. Device names (NUL, CON, COM1 ...), stream parts\n"
           "(a.txt:b.png) and name parts over 255 characters are refused before anything\n"
           "is read.\n"
           "\n"
           "  --settings-dir DIR  where the plug-in keeps its settings file. The default\n"
           "                      is the plug-in's own folder. The plug-in puts its file\n"
           "                      name straight after the directory, so kzhost passes DIR\n"
           "                      with a trailing '\\', adding one when DIR lacks it; an\n"
           "                      empty DIR (\"\") is passed as is: the current directory.\n"
           "                      DIR must be expressible in the system's code page.\n"
           "                      A missing DIR is created to store settings in (as\n"
           "                      --out-dir is), shown as the defaults, refused by run.\n"
           "  --in-place          the plug-in writes its result rows into the picture it\n"
           "                      reads from (default: into a separate picture).\n"
           "  --max-pixels N      refuse pictures of more than N pixels, told from the\n"
           "                      file's header before any memory is taken (default\n"
           "                      1000000000, at most 1647030134910684).\n"
           "  --threads N         encode results on N threads (default: one for each\n"
           "                      processor that kzhost may run on beside the\n"
           "                      plug-in's thread and, in a batch, the pictures\n"
           "                      decoding ahead, but no more than keep the strips in\n"
           "                      flight within 12% of the picture's RGB size, and at\n"
           "                      least 3). The files are the same for any N.\n"
           "  --timings           after each picture, the time taken to read, decode,\n"
           "                      filter, encode and write it.\n"
           "  --out-dir DIR       the batch form of run; DIR is created if missing.\n"
           "  --jobs N            the batch's worker processes, 1 to 64 (default: one for\n"
           "                      each processor kzhost may run on, no more than half\n"
           "                      the physical memory holds at 256 MB a worker, nor\n"
           "                      than the pictures). Each holds one picture at a time.\n"
           "                      1: the batch runs in kzhost's own process, and a\n"
           "                      plug-in's crash there ends it.\n"
           "  --format F          the batch's output format, or standard output's: png,\n"
           "                      bmp or jpg (or jpeg).\n"
           "  --name TEMPLATE     the name of each result in DIR, its format's extension\n"
           "                      added: {name} the picture's name without extension,\n"
           "                      {ext} its extension without the dot (default {name};\n"
           "                      \"{name}-{ext}\" tells scan.png from scan.jpg). No\n"
           "                      '\\', '/', < > : \" | ? * or other {field}.\n"
           "  --skip-existing     a result that exists already is kept and its picture\n"
           "                      not read, each told in a line; the summary counts\n"
           "                      them. An interrupted batch goes on where it stopped.\n"
           "  --quality N         JPEG results: libjpeg's quality, 1 to 100 (default 92).\n"
           "                      Colour is kept at full resolution (4:4:4), a grey\n"
           "                      result is written greyscale, and JPEG has no alpha:\n"
           "                      a picture's alpha is dropped, with a warning.\n"
           "  --direction 0|1     0 upper left to lower right, 1 the reverse.\n"
           "  --grey on|off       grey (achromatic) output. For settings, these store\n"
           "                      the choice; for run, they hold for this run alone\n"
           "                      (the other one stored), and the stored file is left\n"
           "                      as it is.\n"
           "  --quiet             run: errors and warnings only (with --timings, its\n"
           "                      lines too); a batch with failures still prints its\n"
           "                      count, on stderr.\n"
           "  --lang ja|en        the messages' language (default: Windows' display\n"
           "                      language).\n"
           "\n"
           "Commands, options and their words are taken in any case (RUN, --Format BMP).\n"
           "\n"
           "Exit status: 0 done, 1 failed (also when the plug-in crashed or ended the\n"
           "process), 2 bad usage, 3 the options dialog was cancelled, 130 interrupted\n"
           "(Ctrl-C, Ctrl-Break, console closed). Errors are one line each on stderr; the\n"
           "progress bar is drawn only on a console. Output redirected to a file or pipe\n"
           "is in the console's code page (chcp; 65001 is UTF-8), without a console in\n"
           "UTF-8.\n",
           "使い方: kzhost title [PLUGIN.dll]\n"
           "        kzhost run [PLUGIN.dll] IN OUT [--settings-dir DIR] [--in-place]\n"
           "                   [--max-pixels N] [--threads N] [--timings] [--quality N]\n"
           "                   [--skip-existing] [--direction 0|1] [--grey on|off]\n"
           "                   [--quiet]\n"
           "        kzhost run [PLUGIN.dll] - - --format png|bmp|jpg [run のオプション]\n"
           "        kzhost run [PLUGIN.dll] IN... --out-dir DIR [--format png|bmp|jpg]\n"
           "                   [--name TEMPLATE] [--jobs N] と上の run のオプション\n"
           "        kzhost options [PLUGIN.dll] [--settings-dir DIR]\n"
           "        kzhost settings [PLUGIN.dll] [--settings-dir DIR]\n"
           "                   [--direction 0|1] [--grey on|off]\n"
           "        kzhost PICTURE...\n"
           "        kzhost --version | --help\n"
           "        どのコマンドにも --lang ja|en（メッセージの言語）を付けられます。\n"
           "\n"
           "このプラグイン形式のフィルターを画像で試すための、小さなホストです。\n"
           "\n"
           "コマンドを最初に書きます。オプションはその後ならどこに置いてもよく、それぞれ\n"
           "1 回までです。-- の後はオプションとして扱いません（kzhost run -- -x.png\n"
           "out.png）。コマンドのすぐ後の引数が .dll で終わっていれば、それがプラグイン\n"
           "です。書かなければ、kzhost.exe と同じフォルダーの KZ_EDGE.dll を使います。\n"
           "\n"
           "  title     プラグインの名前と、プラグインが返す 2 つの整数を表示します。\n"
           "  run       画像 IN にプラグインでフィルターをかけ、OUT に書き出します。形式は\n"
           "            OUT の拡張子で決まります（PNG、BMP、JPEG は .jpg か .jpeg）。OUT は\n"
           "            処理が成功したときだけでき、既存の OUT を置き換えるのもそのときだけ\n"
           "            です。IN は変わらず、読み取り専用の OUT はエラーになります。\n"
           "            IN の - は標準入力を（ヘッダーを確かめる前に全部）読み、OUT の -\n"
           "            は、処理が成功してから --format の形式で標準出力に書きます。その\n"
           "            ときメッセージは標準エラー出力に出ます。--out-dir を付けると、\n"
           "            プラグインの後の名前はすべて画像になり、結果はそれぞれ\n"
           "            DIR\\<拡張子を除いた名前>.<形式> に書き出します（初期設定は PNG。\n"
           "            名前は --name で変えられます）。失敗した画像はその理由を表示して、\n"
           "            残りを処理します。最後の行に、成功した数と失敗した数（と\n"
           "            --skip-existing で残した数）を表示します。画像は作業用のプロセス\n"
           "            （--jobs）で処理し、それぞれがプラグインを 1 度だけ読み込みます。\n"
           "            表示と結果は 1 枚ずつ順に処理したときと同じです。作業用のプロセス\n"
           "            でプラグインが異常終了、終了、応答なしになると、その画像だけが\n"
           "            失敗になります。それが 3 枚続くと、そこで処理をやめます。\n"
           "  options   プラグインの設定ダイアログを開き（画面が必要です）、OK で設定を\n"
           "            保存したか、キャンセルで設定をそのままにしたか（終了コード 3）を\n"
           "            表示します。\n"
           "  settings  run で使われる KZ_EDGE プラグインの 2 つの設定を表示します。\n"
           "            --direction か --grey を付けると、ダイアログの OK と同じように\n"
           "            設定ファイル kz_edge.dat に保存します。PLUGIN.dll を書かなければ、\n"
           "            フォルダーは kzhost.exe と同じフォルダーです。\n"
           "  PICTURE... エクスプローラーで kzhost.exe にドロップした画像です。どの引数も\n"
           "            コマンドでも '-' で始まるものでもなく、どれもあるファイルか\n"
           "            フォルダーなら、kzhost.exe と同じフォルダーの KZ_EDGE.dll で\n"
           "            まとめて処理し、結果はそれぞれの画像の横に NAME-contour.png\n"
           "            として書き出します（次は NAME-contour (2).png ……。ファイルを\n"
           "            置き換えることはありません）。同じフォルダーで名前が同じで\n"
           "            拡張子だけ違う 2 つの画像は、拡張子を残します:\n"
           "            scan.jpg-contour.png、scan.png-contour.png。\n"
           "            ドロップにはオプションを付けられません。\n"
           "\n"
           "読める画像: PNG（すべての種類。チャンクのチェックサムと圧縮データを確かめ\n"
           "ます）、BMP（無圧縮、RLE8、RLE4）、JPEG（ベースラインとプログレッシブ、\n"
           "ハフマン符号化と算術符号化。libjpeg-turbo でデコードします。スキャンは 500\n"
           "まで）。形式はファイルの中身で判断します。壊れたファイル、途中で切れた\n"
           "ファイル、つじつまの合わないファイルはエラーになり、結果は書き出しません。\n"
           "プラグインは各画素の 3 つの色のバイトを処理します。透明度（アルファ）は\n"
           "そのまま残り（JPEG の結果にはありません）、すべてグレーの結果はグレー\n"
           "スケールで書き出し、16 ビットのサンプルは 8 ビットに丸め、JPEG の回転情報に\n"
           "従って向きを直します。色プロファイル、解像度、EXIF は、結果の形式に入る\n"
           "ものを残します。\n"
           "\n"
           "IN の最後の部分にはワイルドカード * と ? を使えます。一致したファイルを\n"
           "エクスプローラーの順（big2 が big10 より先）で処理します。--out-dir を\n"
           "付けて IN にフォルダーを書くと、そのすぐ下の .png、.bmp、.jpg、.jpeg を\n"
           "この順で処理します。ほかのファイルとサブフォルダーは処理せず、それぞれ 1 行で\n"
           "名前を表示します。まとめて処理するときは、フォルダーの中やパターンに一致した\n"
           "以前の kzhost の結果（どの形式でも NAME-contour.png、NAME-contour (2).png）を\n"
           "除き、その数を 1 行で表示します（パターンがそれを指すとき（*-contour.png）を\n"
           "除きます）。名前を書いたファイルはいつも処理します。何にも一致しないパターンと\n"
           "画像のないフォルダーは、見つからないファイルと同じく、1 枚の失敗になります。\n"
           "デバイス名（NUL、CON、COM1 ……）、ストリーム（a.txt:b.png）、255 文字を超える\n"
           "名前の部分は、何も読む前にエラーになります。\n"
           "\n"
           "  --settings-dir DIR  プラグインが設定ファイルを置くフォルダー。初期設定は\n"
           "                      プラグインと同じフォルダーです。プラグインはフォルダーの\n"
           "                      すぐ後ろにファイル名を付けるので、kzhost は DIR の最後に\n"
           "                      '\\' がなければ付けて渡します。空の DIR（\"\"）はそのまま、\n"
           "                      つまり今のフォルダーとして渡します。DIR は Windows の\n"
           "                      文字コードで表せる名前にしてください。ない DIR は、設定を\n"
           "                      保存するときには作り（--out-dir と同じ）、表示するときは\n"
           "                      初期設定を表示し、run ではエラーになります。\n"
           "  --in-place          プラグインが、読んでいる画像そのものに結果の行を書きます\n"
           "                      （初期設定では別の画像に書きます）。\n"
           "  --max-pixels N      N 画素を超える画像を、メモリを取る前にファイルの\n"
           "                      ヘッダーで判断して断ります（初期設定は 1000000000、最大は\n"
           "                      1647030134910684）。\n"
           "  --threads N         結果を N 個のスレッドでエンコードします（初期設定:\n"
           "                      kzhost が使えるプロセッサーのうち、プラグインのスレッド\n"
           "                      と、まとめて処理するときに先に読み込む画像の分を除いた\n"
           "                      数。ただし処理中のストリップが画像の RGB の大きさの 12%\n"
           "                      に収まる数まで、少なくとも 3）。ファイルは N によらず\n"
           "                      同じです。\n"
           "  --timings           画像ごとに、読み込み、デコード、フィルター、エンコード、\n"
           "                      書き出しにかかった時間を表示します。\n"
           "  --out-dir DIR       run でまとめて処理します。DIR がなければ作ります。\n"
           "  --jobs N            まとめて処理する作業用のプロセスの数、1〜64（初期設定:\n"
           "                      kzhost が使えるプロセッサーごとに 1 つ。ただし 1 つに\n"
           "                      256 MB として物理メモリーの半分に収まる数まで、画像の\n"
           "                      数まで）。それぞれが一度に 1 枚を持ちます。1 なら\n"
           "                      kzhost 自身のプロセスで処理し、プラグインの異常終了で\n"
           "                      そこまでになります。\n"
           "  --format F          まとめて処理するとき、または標準出力の形式: png、bmp、\n"
           "                      jpg（jpeg）。\n"
           "  --name TEMPLATE     DIR に書き出す結果の名前（形式の拡張子を付けます）。\n"
           "                      {name} は拡張子を除いた画像の名前、{ext} はピリオドを\n"
           "                      除いた拡張子です（初期設定は {name}。\"{name}-{ext}\" なら\n"
           "                      scan.png と scan.jpg を区別できます）。'\\'、'/'、\n"
           "                      < > : \" | ? * と、\n"
           "                      ほかの {field} は使えません。\n"
           "  --skip-existing     結果がすでにあれば残し、その画像は読まずに 1 行ずつ表示\n"
           "                      します。最後の行にその数を表示します。中断したバッチを\n"
           "                      続きから処理できます。\n"
           "  --quality N         JPEG の結果: libjpeg の画質、1〜100（初期設定は 92）。\n"
           "                      色は間引かずに（4:4:4）保存し、グレーの結果はグレー\n"
           "                      スケールで書き出します。JPEG には透明度がないので、画像の\n"
           "                      透明度は警告を出して省きます。\n"
           "  --direction 0|1     0 は左上→右下、1 はその逆。\n"
           "  --grey on|off       無彩色（グレー）の出力。settings では選んだ値を保存し、\n"
           "                      run ではその実行だけに使います（もう一方は保存された\n"
           "                      値）。保存されたファイルはそのままです。\n"
           "  --quiet             run: エラーと警告だけを表示します（--timings があれば\n"
           "                      その行も）。失敗のあったバッチは、その数を標準エラー\n"
           "                      出力に表示します。\n"
           "  --lang ja|en        メッセージの言語（初期設定は Windows の表示言語）。\n"
           "\n"
           "コマンド、オプション、その値は、大文字と小文字を区別しません（RUN、\n"
           "--Format BMP）。\n"
           "\n"
           "終了コード: 0 成功、1 失敗（プラグインが異常終了したときやプロセスを終了\n"
           "させたときも）、2 コマンドの書き方が正しくない、3 設定ダイアログをキャンセル\n"
           "した、130 中断（Ctrl-C、Ctrl-Break、コンソールを閉じた）。エラーは 1 つずつ\n"
           "1 行で標準エラー出力に書きます。進み具合のバーはコンソールにだけ表示します。\n"
           "ファイルやパイプに出力するときはコンソールの文字コード（chcp。65001 は\n"
           "UTF-8）で、コンソールがなければ UTF-8 で書き出します。\n"};
}

// Builds both texts anew at each call and keeps neither, so which one is returned is settled by
// TextNow at that moment.
std::string UsageText() { return TextNow(UsageTexts()); }

}  // namespace kzhost
