// kzhost's command line: every form of run, the options each command takes,
// and the words for each mistake.
#include <gtest/gtest.h>

#include <cwchar>
#include <map>
#include <string>

#include "host/names/command_line.h"
#include "host/system/host_error.h"

namespace kzhost {
namespace {

// Feeds argument lists, without the program's own name, to ParseCommandLine and checks either the
// CommandLine it returns or the HostError it throws. Accepted lines are compared field by field,
// and an optional field is asserted to be set before it is dereferenced. Refused lines stand in
// tables and are compared by exit code, fault kind and fault fields. The later tests turn to the
// functions beside the parser: the format of a single output, the help text, command names and
// formats by extension. Each test builds its own lines, so they share no state and run in any
// order.
TEST(KzhostCommandLine, RunFormsAndOptions) {
    // A value may follow its option as the next argument or be joined to it with '='; this line
    // has both. The argument after --settings-dir is taken as its value even though it is empty.
    const CommandLine one = ParseCommandLine({L"run", L"p.dll", L"in.jpg", L"OUT.BMP", L"--in-place", L"--max-pixels=12",
                                              L"--settings-dir", L"", L"--threads", L"3"});
    EXPECT_EQ(one.command, Command::Run);
    EXPECT_EQ(one.pluginPath, L"p.dll");
    EXPECT_EQ(one.inputs, std::vector<std::wstring>{L"in.jpg"});
    EXPECT_EQ(one.outputPath, L"OUT.BMP");
    // Without --out-dir the last name is the output, so OUT.BMP goes to outputPath and in.jpg
    // alone stays in inputs.
    EXPECT_FALSE(one.outDir);
    EXPECT_TRUE(one.inPlace);
    EXPECT_EQ(one.maxPixels, 12);
    EXPECT_EQ(one.threads, 3);
    // Leading zeros do not count against the number. 1647030134910684 is also the highest value
    // taken: the table of mistakes has 1647030134910685 refused as above the limit.
    EXPECT_EQ(ParseCommandLine({L"run", L"p.dll", L"i", L"o.png", L"--max-pixels", L"0001647030134910684"}).maxPixels,
              1647030134910684);
    // Asserted, not expected, because the next line dereferences the optional. An empty directory
    // that was given is kept and differs from none given, which leaves the field unset as in the
    // batch below; --out-dir, by contrast, refuses an empty value.
    ASSERT_TRUE(one.settingsDir);
    EXPECT_EQ(*one.settingsDir, L"");

    // With --out-dir every name is an input, also those after the option: "o" belongs to
    // --out-dir, while "b.bmp" and "c" join "a.png" in the order typed. 64 is the most that --jobs
    // takes; 65 is refused.
    const CommandLine batch =
        ParseCommandLine({L"run", L"p.dll", L"a.png", L"--out-dir", L"o", L"b.bmp", L"c", L"--format", L"bmp", L"--jobs", L"64"});
    EXPECT_EQ(batch.jobs, 64);
    EXPECT_FALSE(one.jobs);
    EXPECT_EQ(batch.inputs, (std::vector<std::wstring>{L"a.png", L"b.bmp", L"c"}));
    ASSERT_TRUE(batch.outDir);
    EXPECT_EQ(*batch.outDir, L"o");
    EXPECT_EQ(batch.outDirFormat, OutputFormat::Bmp);
    // Of the options not given, --max-pixels falls back to its default, while threads, settings
    // directory and name template stay unset, so a reader of the line can tell that nobody chose
    // them.
    EXPECT_EQ(batch.maxPixels, kDefaultMaxPixels);
    EXPECT_FALSE(batch.threads);
    EXPECT_FALSE(batch.settingsDir);
    EXPECT_FALSE(batch.nameTemplate);
    EXPECT_FALSE(batch.skipExisting);

    // The template is stored as text with its fields unexpanded, since one template serves every
    // input. Spaces in it are allowed.
    const CommandLine named = ParseCommandLine(
        {L"run", L"p.dll", L"a.png", L"--out-dir", L"o", L"--name", L"{name}-{ext} v2", L"--Skip-Existing"});
    ASSERT_TRUE(named.nameTemplate);
    EXPECT_EQ(*named.nameTemplate, L"{name}-{ext} v2");
    EXPECT_TRUE(named.skipExisting);
    // --skip-existing also suits a single run, unlike --name and --format, which are refused when
    // the run has a named output file and no --out-dir.
    EXPECT_TRUE(ParseCommandLine({L"run", L"p.dll", L"i.png", L"o.png", L"--skip-existing"}).skipExisting);
}

// --quality: libjpeg's scale, whole numbers from 1 to 100 and nothing
// else; without it the default.
TEST(KzhostCommandLine, QualityTakesOneToOneHundred) {
    EXPECT_EQ(ParseCommandLine({L"run", L"p.dll", L"i", L"o.jpg"}).jpegQuality, kDefaultJpegQuality);
    // Leading zeros are taken only within three digits: 007 is 7, but 0100 is refused although its
    // value would be 100. A sign, a fraction or an exponent is refused too, even where the number
    // meant lies in the range.
    const struct {
        const wchar_t* value;
        int quality;  // 0: refused
    } cases[] = {{L"1", 1},  {L"100", 100}, {L"75", 75}, {L"007", 7}, {L"0", 0},   {L"101", 0}, {L"-5", 0},
                 {L"", 0},   {L"9.5", 0},   {L"1e2", 0}, {L"+50", 0}, {L"0100", 0}, {L"high", 0}, {L"99999999999", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::wstring(L"--quality ") + c.value);
        // Each value is tried as a separate argument of a single run and joined with '=' in a
        // batch. Both lines write JPEG, by extension or by --format; otherwise the fault would be
        // QualityWithoutJpeg and the value itself would not be what is tested.
        for (const std::vector<std::wstring>& arguments :
             {std::vector<std::wstring>{L"run", L"p.dll", L"i", L"o.JPEG", L"--quality", c.value},
              std::vector<std::wstring>{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--format", L"jpg",
                                        std::wstring(L"--quality=") + c.value}}) {
            try {
                const CommandLine line = ParseCommandLine(arguments);
                EXPECT_EQ(line.jpegQuality, c.quality);
            } catch (const HostError& error) {
                // Only rows marked 0 may end up here, so a good value that is refused fails on
                // this line and shows the message it was refused with.
                EXPECT_EQ(c.quality, 0) << error.what();
                EXPECT_EQ(error.exitCode(), kExitUsage);
                EXPECT_EQ(error.kind(), HostFault::QualityOutOfRange) << error.what();
            }
        }
    }
}

TEST(KzhostCommandLine, SettingsAndVersion) {
    // A settings line without a plug-in is valid. The path is then empty, and both settings stay
    // unset, which is not the same as direction 0 or grey off.
    const CommandLine bare = ParseCommandLine({L"settings"});
    EXPECT_EQ(bare.command, Command::Settings);
    EXPECT_EQ(bare.pluginPath, L"");
    EXPECT_FALSE(bare.direction);
    EXPECT_FALSE(bare.achromatic);
    const CommandLine set = ParseCommandLine({L"settings", L"p.dll", L"--direction", L"0", L"--grey=off"});
    EXPECT_EQ(set.pluginPath, L"p.dll");
    // 0 and off are values that were given, so they have to arrive as such and not be lost as
    // "nothing chosen". The --grey option fills the field achromatic.
    EXPECT_EQ(set.direction, 0);
    EXPECT_EQ(set.achromatic, false);
    // These stand in the command's place although they look like options, so they do not fall
    // under the rule that refuses an option before the command.
    EXPECT_EQ(ParseCommandLine({L"--version"}).command, Command::Version);
    EXPECT_EQ(ParseCommandLine({L"/?"}).command, Command::Help);
}

// Each mistake is a usage error of its own kind, with the fields its words
// fill in (the words of each kind: host_fault_test.cpp), told with the
// hint to the help.
TEST(KzhostCommandLine, MistakesAreUsageErrorsOfTheirKind) {
    using F = HostFault;
    using Fields = std::map<std::string, std::string>;
    const struct {
        // For run, the count in the fault is of names left once the plug-in is taken off: "run
        // p.dll i" and "run i" both give 1. "run i.png p.dll o.png" gives 3, because a .dll in
        // second place is an ordinary name.
        std::vector<std::wstring> arguments;
        // Where a line could be faulted in several ways, the kind pins which one wins. A known
        // option before the command is OptionBeforeCommand, but an unknown one there is still
        // UnknownOption. A known option that the command lacks is CommandHasNoOption. A number of
        // twenty digits, too big for 64 bits, is still MaxPixelsAboveLimit and not
        // MaxPixelsNotANumber.
        HostFault kind;
        // The whole map is compared, so an empty one demands a fault without fields. Values are
        // UTF-8 and keep the case typed; an option is named without its joined value, so
        // "--THREADS=3" gives "--THREADS". For a bad template the field is the piece at fault:
        // "{name" when it is never closed, "{" when a second brace follows at once, "}" when
        // nothing was open.
        Fields fields;
    } cases[] = {
        {{}, F::NoCommand, {}},
        {{L"-q"}, F::UnknownOption, {{"option", "-q"}}},
        {{L"draw"}, F::UnknownCommand, {{"command", "draw"}}},
        {{L"run", L"p.dll", L"i", L"o.png", L"-q"}, F::UnknownOption, {{"option", "-q"}}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--loud=1"}, F::UnknownOption, {{"option", "--loud"}}},
        {{L"title", L"p.dll", L"--grey", L"on"}, F::CommandHasNoOption, {{"command", "title"}, {"option", "--grey"}}},
        {{L"title", L"in.png"}, F::CommandTakesOnlyPlugin, {{"command", "title"}, {"value", "in.png"}}},
        {{L"Options", L"p.dll", L"x"}, F::CommandTakesOnlyPlugin, {{"command", "Options"}, {"value", "x"}}},
        {{L"run", L"p.dll", L"i"}, F::RunTakesTwoNotFewer, {{"count", "1"}}},
        {{L"run", L"i"}, F::RunTakesTwoNotFewer, {{"count", "1"}}},
        {{L"run", L"p.dll", L"i", L"o", L"x"}, F::RunTakesTwoNotMore, {{"count", "3"}}},
        {{L"run", L"i", L"o", L"x.png"}, F::RunTakesTwoNotMore, {{"count", "3"}}},
        // A plug-in is only ever the first argument.
        {{L"run", L"i.png", L"p.dll", L"o.png"}, F::RunTakesTwoNotMore, {{"count", "3"}}},
        // Each option at most once, in any spelling.
        {{L"run", L"i", L"o.png", L"--threads", L"2", L"--THREADS=3"}, F::OptionGivenTwice, {{"option", "--THREADS"}}},
        {{L"run", L"i", L"o.png", L"--in-place", L"--in-place"}, F::OptionGivenTwice, {{"option", "--in-place"}}},
        {{L"settings", L"--grey", L"on", L"--grey", L"on"}, F::OptionGivenTwice, {{"option", "--grey"}}},
        {{L"run", L"i", L"o.png", L"--quiet", L"--Quiet"}, F::OptionGivenTwice, {{"option", "--Quiet"}}},
        // The command comes first.
        {{L"--quiet", L"run", L"i", L"o.png"}, F::OptionBeforeCommand, {{"option", "--quiet"}}},
        {{L"--settings-dir=x", L"settings"}, F::OptionBeforeCommand, {{"option", "--settings-dir"}}},
        {{L"--bogus", L"run"}, F::UnknownOption, {{"option", "--bogus"}}},
        {{L"title", L"--quiet"}, F::CommandHasNoOption, {{"command", "title"}, {"option", "--quiet"}}},
        {{L"options", L"--direction", L"0"}, F::CommandHasNoOption, {{"command", "options"}, {"option", "--direction"}}},
        {{L"run", L"i", L"o.png", L"--grey", L"maybe"}, F::GreyUnknown, {{"value", "maybe"}}},
        // After "--" an option's name is a file's.
        {{L"run", L"--", L"i", L"o.png", L"--in-place"}, F::RunTakesTwoNotMore, {{"count", "3"}}},
        {{L"run", L"p.dll", L"i", L"o.gif"}, F::OutExtensionUnknown,
         {{"extensions", ".png, .bmp, .jpg or .jpeg"}, {"path", "o.gif"}}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--format", L"gif"}, F::FormatUnknown,
         {{"formats", "png, bmp or jpg"}, {"value", "gif"}}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--quality", L"90"}, F::QualityWithoutJpeg, {}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--quality=90"}, F::QualityWithoutJpeg, {}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--format", L"bmp", L"--quality=90"}, F::QualityWithoutJpeg, {}},
        {{L"settings", L"--quality", L"90"}, F::CommandHasNoOption, {{"command", "settings"}, {"option", "--quality"}}},
        {{L"run", L"p.dll", L"--out-dir", L"o"}, F::RunWithOutDirTakesPictures, {}},
        {{L"run", L"--out-dir", L"o"}, F::RunWithOutDirTakesPictures, {}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--format", L"png"}, F::FormatWithoutOutDir, {}},
        // "-": standard input as IN, standard output as OUT, of a single run.
        {{L"run", L"in.png", L"-"}, F::StandardOutputNeedsFormat, {{"formats", "png, bmp or jpg"}}},
        {{L"run", L"-", L"--out-dir", L"o"}, F::StandardInputInBatch, {}},
        {{L"run", L"p.dll", L"-"}, F::RunTakesTwoNotFewer, {{"count", "1"}}},
        {{L"run", L"-", L"-", L"--format", L"bmp", L"--quality", L"50"}, F::QualityWithoutJpeg, {}},
        {{L"run", L"-", L"o.png", L"--format", L"png"}, F::FormatWithoutOutDir, {}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--max-pixels", L"0"}, F::MaxPixelsNotANumber, {{"value", "0"}}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--max-pixels", L"1e9"}, F::MaxPixelsNotANumber, {{"value", "1e9"}}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--threads", L"0"}, F::ThreadsOutOfRange, {{"most", "1024"}, {"value", "0"}}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--threads", L"1025"}, F::ThreadsOutOfRange,
         {{"most", "1024"}, {"value", "1025"}}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--threads", L"-2"}, F::ThreadsOutOfRange, {{"most", "1024"}, {"value", "-2"}}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--jobs", L"0"}, F::JobsOutOfRange, {{"most", "64"}, {"value", "0"}}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--jobs", L"65"}, F::JobsOutOfRange, {{"most", "64"}, {"value", "65"}}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--jobs", L"1000"}, F::JobsOutOfRange,
         {{"most", "64"}, {"value", "1000"}}},
        {{L"settings", L"--jobs", L"2"}, F::CommandHasNoOption, {{"command", "settings"}, {"option", "--jobs"}}},
        {{L"settings", L"--threads", L"2"}, F::CommandHasNoOption, {{"command", "settings"}, {"option", "--threads"}}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--max-pixels", L"99999999999999999999"}, F::MaxPixelsAboveLimit,
         {{"most", "1647030134910684"}, {"value", "99999999999999999999"}}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--max-pixels", L"1000000000000000000"}, F::MaxPixelsAboveLimit,
         {{"most", "1647030134910684"}, {"value", "1000000000000000000"}}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--max-pixels", L"1647030134910685"}, F::MaxPixelsAboveLimit,
         {{"most", "1647030134910684"}, {"value", "1647030134910685"}}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L""}, F::OutDirEmpty, {}},
        {{L"run", L"p.dll", L"i", L"--out-dir="}, F::OutDirEmpty, {}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--in-place=yes"}, F::OptionTakesNoValue, {{"option", "--in-place"}}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--settings-dir"}, F::OptionNeedsDirectory, {{"option", "--settings-dir"}}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--threads"}, F::OptionNeedsValue, {{"option", "--threads"}}},
        {{L"settings", L"--direction", L"2"}, F::DirectionUnknown, {{"value", "2"}}},
        {{L"settings", L"--grey", L"\u5165"}, F::GreyUnknown, {{"value", "\xE5\x85\xA5"}}},
        {{L"settings", L"a.dll", L"b.dll"}, F::CommandTakesOnlyPlugin, {{"command", "settings"}, {"value", "b.dll"}}},
        {{L"--version", L"x"}, F::VersionTakesNoArguments, {}},
        // --name: a file's name, from the fields {name} and {ext}.
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--name", L""}, F::NameTemplateEmpty, {}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--name=sub\\{name}"}, F::NameTemplateSeparator,
         {{"value", "sub\\{name}"}}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--name", L"{name}/x"}, F::NameTemplateSeparator,
         {{"value", "{name}/x"}}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--name", L"{name}?"}, F::NameTemplateCharacter,
         {{"value", "{name}?"}}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--name", L"a:b"}, F::NameTemplateCharacter, {{"value", "a:b"}}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--name", L"x\ty"}, F::NameTemplateCharacter,
         {{"value", "x\ty"}}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--name", L"{stem}"}, F::NameTemplateField,
         {{"field", "{stem}"}, {"value", "{stem}"}}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--name", L"{Name}"}, F::NameTemplateField,
         {{"field", "{Name}"}, {"value", "{Name}"}}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--name", L"{name"}, F::NameTemplateField,
         {{"field", "{name"}, {"value", "{name"}}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--name", L"{{name}"}, F::NameTemplateField,
         {{"field", "{"}, {"value", "{{name}"}}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--name", L"{name}}"}, F::NameTemplateField,
         {{"field", "}"}, {"value", "{name}}"}}},
        {{L"run", L"p.dll", L"i", L"--out-dir", L"o", L"--name"}, F::OptionNeedsValue, {{"option", "--name"}}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--name", L"{name}"}, F::NameWithoutOutDir, {}},
        {{L"run", L"p.dll", L"i", L"o.png", L"--skip-existing=yes"}, F::OptionTakesNoValue,
         {{"option", "--skip-existing"}}},
        {{L"settings", L"--skip-existing"}, F::CommandHasNoOption,
         {{"command", "settings"}, {"option", "--skip-existing"}}},
    };
    for (const auto& c : cases) {
        // Rows have no name of their own, so the words of the expected kind mark a failure.
        // Several rows share a kind; the message printed with the checks below tells them apart.
        SCOPED_TRACE(HostFaultWords(c.kind));
        try {
            ParseCommandLine(c.arguments);
            // Reached only when the parser returned without throwing. The failure is not fatal, so
            // the remaining rows are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const HostError& error) {
            EXPECT_EQ(error.exitCode(), kExitUsage);
            EXPECT_EQ(error.kind(), c.kind) << error.what();
            Fields fields;
            // Gathering the fields by name makes the comparison independent of the order in which
            // the parser added them.
            for (const FaultField& field : error.fields()) fields[field.name] = field.value;
            EXPECT_EQ(fields, c.fields) << error.what();
            // The message is made in two steps: the words of the kind are filled from the fields,
            // and the result becomes the "problem" of the UsageHint text. The expected text is
            // built from the error's own fields, so this checks the wrapping; the field values
            // were checked just above.
            EXPECT_EQ(std::string(error.what()), HostFaultText(HostFault::UsageHint,
                                                               {{"problem", HostFaultText(c.kind, error.fields())}}));
        }
    }
}

// As Windows programs take them: commands, option names and their words in
// any case; names and paths as typed.
TEST(KzhostCommandLine, CommandsOptionsAndTheirWordsInAnyCase) {
    // Only the words the parser itself knows ignore case. P.dll, A.png and O must come back
    // exactly as typed.
    const CommandLine batch = ParseCommandLine({L"RUN", L"P.dll", L"A.png", L"--Out-Dir", L"O", L"--FORMAT", L"BMP"});
    EXPECT_EQ(batch.command, Command::Run);
    EXPECT_EQ(batch.pluginPath, L"P.dll");
    EXPECT_EQ(batch.inputs, std::vector<std::wstring>{L"A.png"});
    ASSERT_TRUE(batch.outDir);
    EXPECT_EQ(*batch.outDir, L"O");
    EXPECT_EQ(batch.outDirFormat, OutputFormat::Bmp);
    // JPEG is the one format with two words, jpg and jpeg, and both lead to the same value.
    for (const wchar_t* jpeg : {L"jpg", L"JPEG", L"Jpg"}) {
        EXPECT_EQ(ParseCommandLine({L"run", L"p.dll", L"a", L"--out-dir", L"o", L"--format", jpeg}).outDirFormat,
                  OutputFormat::Jpeg);
    }
    const CommandLine settings = ParseCommandLine({L"Settings", L"--GREY", L"On", L"--Direction", L"0"});
    EXPECT_EQ(settings.command, Command::Settings);
    EXPECT_EQ(settings.achromatic, true);
    EXPECT_EQ(settings.direction, 0);
    EXPECT_EQ(ParseCommandLine({L"--VERSION"}).command, Command::Version);
    try {
        ParseCommandLine({L"Filter", L"p.dll"});
        FAIL() << "an unknown command was taken";
    } catch (const HostError& error) {
        EXPECT_EQ(error.kind(), HostFault::UnknownCommand) << error.what();
        // Asserted because the next line indexes the first field. The unknown command is quoted
        // with its capital, as typed, although commands are matched in any case.
        ASSERT_EQ(error.fields().size(), 1u);
        EXPECT_EQ(error.fields()[0].value, "Filter");
    }
}

// The plug-in is the first argument when it ends in .dll, in any case;
// otherwise none was given (""), and every argument is the command's own.
TEST(KzhostCommandLine, PluginOnlyWhenTheFirstArgumentEndsInDll) {
    // An empty plugin means that none was given. The ending must include the dot, so "dll" is a
    // picture's name, and it must come last, so "x.dll.png" is one too. The output is empty for a
    // batch and for commands other than run.
    const struct {
        std::vector<std::wstring> arguments;
        const wchar_t* plugin;
        std::vector<std::wstring> inputs;
        const wchar_t* output;
    } cases[] = {
        {{L"run", L"in.png", L"out.png"}, L"", {L"in.png"}, L"out.png"},
        {{L"run", L"C:\\kz\\KZ_EDGE.DLL", L"in.png", L"out.png"}, L"C:\\kz\\KZ_EDGE.DLL", {L"in.png"}, L"out.png"},
        {{L"run", L"f.Dll", L"in.png", L"out.png"}, L"f.Dll", {L"in.png"}, L"out.png"},
        {{L"run", L"a.png", L"b.png", L"--out-dir", L"o"}, L"", {L"a.png", L"b.png"}, L""},
        {{L"run", L"p.dll", L"a.png", L"--out-dir", L"o"}, L"p.dll", {L"a.png"}, L""},
        {{L"run", L"dll", L"out.png"}, L"", {L"dll"}, L"out.png"},
        {{L"run", L"x.dll.png", L"out.png"}, L"", {L"x.dll.png"}, L"out.png"},
        {{L"settings"}, L"", {}, L""},
        {{L"settings", L"P.DLL"}, L"P.DLL", {}, L""},
        {{L"title"}, L"", {}, L""},
        {{L"options", L"--settings-dir", L"s"}, L"", {}, L""},
        {{L"title", L"p.dll"}, L"p.dll", {}, L""},
    };
    for (const auto& c : cases) {
        // The size is checked first because a row such as {"settings"} has no second argument to
        // show. Copying wide characters into a narrow string one by one keeps the text here, as
        // these rows are plain ASCII.
        SCOPED_TRACE(testing::PrintToString(c.arguments.size()) + " arguments, first after the command: " +
                     (c.arguments.size() > 1 ? std::string(c.arguments[1].begin(), c.arguments[1].end()) : ""));
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.pluginPath, c.plugin);
        EXPECT_EQ(line.inputs, c.inputs);
        EXPECT_EQ(line.outputPath, c.output);
    }
}

// Options go anywhere after the command, before, between or after the
// names, and "--" ends them: what follows is a name even when it starts
// with '-'.
TEST(KzhostCommandLine, OptionsAnywhereAfterTheCommandUntilDoubleDash) {
    // --threads uses up the "2" after it, while --quiet and --in-place take no value, so the names
    // that follow them stay names. What is left is in.png and out.png, a single run.
    const CommandLine early =
        ParseCommandLine({L"run", L"--threads", L"2", L"--quiet", L"in.png", L"--in-place", L"out.png"});
    EXPECT_EQ(early.pluginPath, L"");
    EXPECT_EQ(early.inputs, std::vector<std::wstring>{L"in.png"});
    EXPECT_EQ(early.outputPath, L"out.png");
    EXPECT_EQ(early.threads, 2);
    EXPECT_TRUE(early.quiet);
    EXPECT_TRUE(early.inPlace);

    // The "--" itself is dropped and does not count as a name. That leaves two names, input and
    // output, and the output's extension still has to be a known one.
    const CommandLine dashed = ParseCommandLine({L"run", L"--timings", L"--", L"-x.bmp", L"--out.png"});
    EXPECT_TRUE(dashed.timings);
    EXPECT_EQ(dashed.inputs, std::vector<std::wstring>{L"-x.bmp"});
    EXPECT_EQ(dashed.outputPath, L"--out.png");
    // A second "--" is a name too; a lone "-" always was.
    const CommandLine twice = ParseCommandLine({L"run", L"p.dll", L"--", L"--", L"-.png"});
    // A plug-in before the "--" is recognised as usual. Only the first "--" is used up; the second
    // becomes the input.
    EXPECT_EQ(twice.pluginPath, L"p.dll");
    EXPECT_EQ(twice.inputs, std::vector<std::wstring>{L"--"});
    EXPECT_EQ(twice.outputPath, L"-.png");
    // After "--", the text "--out-dir" sets nothing and takes no value: it is the input and o.png
    // the output, so outDir stays unset.
    const CommandLine named = ParseCommandLine({L"run", L"--", L"--out-dir", L"o.png"});
    EXPECT_EQ(named.inputs, std::vector<std::wstring>{L"--out-dir"});
    EXPECT_FALSE(named.outDir);
    EXPECT_FALSE(ParseCommandLine({L"run", L"i", L"o.png"}).quiet);

    // A run's own settings: either alone, the other left unset.
    const CommandLine both = ParseCommandLine({L"run", L"--direction", L"0", L"i", L"o.png", L"--grey=OFF"});
    // run takes the same two settings options as the settings command, here one before the names
    // and one after them.
    EXPECT_EQ(both.direction, 0);
    EXPECT_EQ(both.achromatic, false);
    const CommandLine one = ParseCommandLine({L"run", L"i", L"--out-dir", L"o", L"--grey", L"on"});
    EXPECT_FALSE(one.direction);
    EXPECT_EQ(one.achromatic, true);
}

// The name "-" has no extension to tell the format, so --format has to give it, and this is the
// one single run where --format is allowed. SingleOutputFormat hides the difference: it answers
// from --format for "-" and from the extension for a file.
TEST(KzhostCommandLine, StandardStreamsTakeTheFormatFromFormat) {
    const CommandLine both = ParseCommandLine({L"run", L"-", L"-", L"--format", L"jpeg", L"--quality=80"});
    EXPECT_EQ(both.inputs, std::vector<std::wstring>{L"-"});
    EXPECT_EQ(both.outputPath, L"-");
    EXPECT_EQ(SingleOutputFormat(both), OutputFormat::Jpeg);
    EXPECT_EQ(both.jpegQuality, 80);
    // Only the input is a stream here, so the format comes from o.BMP as for any file. Adding
    // --format to such a line is refused as FormatWithoutOutDir.
    const CommandLine in = ParseCommandLine({L"run", L"p.dll", L"-", L"o.BMP"});
    EXPECT_EQ(in.inputs, std::vector<std::wstring>{L"-"});
    EXPECT_EQ(SingleOutputFormat(in), OutputFormat::Bmp);
}

// The columns a line takes on a console: a Japanese character, or any
// from U+1100 up, takes two (counted so even where it takes one).
std::size_t Columns(const std::string& utf8) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // Plain char may be signed; a byte from 0x80 up would then be negative and pass for ASCII
        // in the comparison below.
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        // The first byte of a UTF-8 character tells its length, so the loop steps from one first
        // byte to the next and relies on valid text. E5 85 A5 starts with 0xE5, which gives length
        // 3: two columns are added and the index moves on by three.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        columns += length >= 3 ? 2 : 1;
        i += length;
    }
    return columns;
}

// An 80-column console shows every line of the help whole, in either
// language.
TEST(KzhostCommandLine, HelpFitsAnEightyColumnConsole) {
    // Both languages are asked for by name, so the result does not depend on which one is in
    // force.
    for (const kzhost::Language language : {kzhost::Language::English, kzhost::Language::Japanese}) {
        const std::string help = TextIn(UsageTexts(), language);
        std::size_t start = 0;
        // In the step, start has to move past the line end before find runs from it; the other way
        // round, the same line end would be found again and the loop would not finish.
        for (std::size_t end = help.find('\n'); end != std::string::npos; start = end + 1, end = help.find('\n', start)) {
            // The limit is one less than the width, which keeps the last column free. The piece
            // measured leaves out its '\n'.
            EXPECT_LE(Columns(help.substr(start, end - start)), 79u) << help.substr(start, end - start);
        }
        // The loop measures only lines closed by '\n'. After it, start is just past the last one,
        // so any text left over would be an unmeasured line and fails here.
        EXPECT_EQ(start, help.size()) << "the help ends with a line end";
    }
    EXPECT_EQ(UsageText(), UsageTexts().english);
}

// A first argument that is one of these is a command, even where a file of
// its name exists: pictures dropped on kzhost are told from commands so.
TEST(KzhostCommandLine, CommandNamesInAnyCase) {
    // The forms that ask for help or the version count as commands as well, even with dashes or a
    // slash in front.
    for (const wchar_t* word : {L"run", L"RUN", L"Title", L"options", L"settings", L"help", L"/?", L"-h", L"--Help",
                                L"--version"}) {
        EXPECT_TRUE(IsCommandName(word)) << std::string(word, word + std::wcslen(word));
    }
    // The whole word has to match: neither a longer word, nor a path ending in a command's name,
    // nor an ordinary option is a command. "-" is not one either, as it names a standard stream.
    for (const wchar_t* word : {L"runs", L"photo.png", L"C:\\run", L"", L"--out-dir", L"-"}) {
        EXPECT_FALSE(IsCommandName(word)) << std::string(word, word + std::wcslen(word));
    }
}

// Only what follows the last dot of the file's own name counts: "dir.png\a.bmp" is BMP and
// "a.png.jpg" is JPEG. Without a dot, as in "png", or with an ending not known here, as in
// "a.jpe", the result is empty and not a default format.
TEST(KzhostCommandLine, OutputFormatByExtensionWhateverItsCase) {
    EXPECT_EQ(OutputFormatForPath(L"a.PnG"), OutputFormat::Png);
    EXPECT_EQ(OutputFormatForPath(L"dir.png\\a.bmp"), OutputFormat::Bmp);
    EXPECT_EQ(OutputFormatForPath(L"a.png.jpg"), OutputFormat::Jpeg);
    EXPECT_EQ(OutputFormatForPath(L"a.JPEG"), OutputFormat::Jpeg);
    EXPECT_EQ(OutputFormatForPath(L"a.Jpg"), OutputFormat::Jpeg);
    EXPECT_FALSE(OutputFormatForPath(L"a.jpe"));
    EXPECT_FALSE(OutputFormatForPath(L"a.png.gif"));
    EXPECT_FALSE(OutputFormatForPath(L"png"));
}

}  // namespace
}  // namespace kzhost
