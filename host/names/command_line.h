#pragma once
// kzhost's command line: which command, on which plug-in and files, with
// which options. Plain C++ on the UTF-16 arguments as the system passes them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/pictures/message_language.h"
#include "host/pictures/picture_types.h"

namespace kzhost {

enum class Command { Help, Version, Title, Run, Options, Settings };

// The most threads --threads takes.
constexpr int kMaxThreads = 1024;
// The most worker processes --jobs takes.
constexpr int kMaxJobs = 64;

struct CommandLine {
    Command command = Command::Help;
    std::wstring pluginPath;               // "" when none was given: the one beside kzhost.exe
    std::vector<std::wstring> inputs;      // run: one, or any number with --out-dir
    std::wstring outputPath;               // run without --out-dir; ends in .png, .bmp, .jpg or .jpeg
    std::optional<std::wstring> outDir;    // run: the batch form
    bool dropped = false;                   // run: pictures dropped on kzhost, each result beside its picture
    OutputFormat outDirFormat = OutputFormat::Png;
    std::optional<std::wstring> nameTemplate;  // run with --out-dir: --name, checked (result_names.h)
    bool skipExisting = false;              // run: a result that exists already is kept, its picture unread
    std::optional<std::wstring> settingsDir;  // as given; unset means the plug-in's folder
    bool inPlace = false;
    bool timings = false;                   // run: the time of each stage too
    bool quiet = false;                     // run: errors and warnings only
    std::int64_t maxPixels = kDefaultMaxPixels;
    std::optional<int> threads;             // run: unset means one per usable processor
    std::optional<int> jobs;                // run, a batch: its worker processes; unset means the default
    int jpegQuality = kDefaultJpegQuality;  // run: --quality, for JPEG results
    std::optional<std::int32_t> direction;  // settings, or run for this run alone: 0 or 1
    std::optional<bool> achromatic;         // settings, or run for this run alone: --grey
};

// "-" as IN is standard input, as OUT standard output (a single run; OUT
// then takes its format from --format).
constexpr const wchar_t* kStandardStream = L"-";

// The arguments after the program name. Throws a usage HostError for
// anything it does not understand.
CommandLine ParseCommandLine(const std::vector<std::wstring>& arguments);

// Whether `word` is one of kzhost's commands or help words, in any case:
// such a first argument is a command even when a file has its name.
bool IsCommandName(const std::wstring& word);

// The output format named by the path's extension (case-insensitive).
std::optional<OutputFormat> OutputFormatForPath(const std::wstring& path);

// The format of a run's one result: --format's for standard output, else
// OUT's extension's.
OutputFormat SingleOutputFormat(const CommandLine& line);

// The text of `kzhost --help` in English and Japanese, UTF-8.
MessageTexts UsageTexts();
// The text in the messages' language.
std::string UsageText();

}  // namespace kzhost
