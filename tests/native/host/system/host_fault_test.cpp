// The host faults' table: every kind's words, each with the sample fields
// filled in, exactly as users read them; a HostError of a kind keeps its
// kind, fields and exit code.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/system/host_error.h"

namespace {

using kzhost::HostFault;

// One set of fields for every kind: each takes the ones it names.
const kzhost::FaultFields kSample = {
    {"problem", "no command given"},
    {"file", "C:\\out\\a.png"},
    {"folder", "C:\\out\\"},
    {"system", "Access is denied."},
    {"plugin", "KZ_EDGE.dll"},
    {"export", "FilterProc"},
    {"most", "247"},
    {"least", "1"},
    {"command", "title"},
    {"option", "--grey"},
    {"count", "4"},
    {"value", "x"},
    {"formats", "png, bmp or jpg"},
    {"extensions", ".png or .bmp"},
    {"path", "o.gif"},
    {"part", "CON"},
    {"length", "300"},
    {"reason", "'CON' names a stream"},
    {"role", "the output folder"},
    {"pattern", "*.png"},
    {"base", "C:\\in\\a-contour"},
    {"first", "a.png"},
    {"second", "b.png"},
    {"earlier", "C:\\out\\b.png"},
    {"run", "a.png was never read"},
    {"field", "{stem}"},
    {"names", "a.txt, b.tif"},
    {"hint", "\"{name}-{ext}\""},
    {"status", "9"},
    {"looked", "C:\\kz\\KZ_EDGE.dll"},
};

// Each row pairs a kind with its complete words, so a change of one word, blank or quote shows. A
// new kind needs its words, a row at the same place as in the enum, and a sample value for a field
// that no other kind names. The samples serve several kinds at once and need not make sense in
// each: 247 is a limit of pixels, of threads and of bytes in a folder's name, and
// RunTakesTwoNotFewer says "not 4" although 4 is more than 2.
TEST(HostFaults, EachKindHasItsWords) {
    const struct {
        // The kind's number has to equal the row's index. The Role kinds and NamesAndMore are not
        // whole messages but pieces of them: RoleOutputFolder gives "the output folder", the same
        // words that the sample's role puts into FolderUnusable.
        HostFault kind;
        // Braces here belong to the finished message: NameTemplateField shows {name} and {ext}
        // from its own words and {stem} from a sample field. PictureRunFailed is nothing but its
        // run field, and UsageHint is its problem field with the pointer to --help behind it.
        const char* text;
    } table[] = {
        {HostFault::UsageHint, "no command given (see kzhost --help)"},
        {HostFault::NoCommand, "no command given"},
        {HostFault::UnknownCommand, "unknown command 'title'"},
        {HostFault::UnknownOption, "unknown option '--grey'"},
        {HostFault::CommandHasNoOption, "'title' has no option '--grey'"},
        {HostFault::OptionGivenTwice, "--grey given twice"},
        {HostFault::OptionBeforeCommand, "--grey goes after the command: kzhost COMMAND [PLUGIN.dll] ... [OPTIONS]"},
        {HostFault::OptionTakesNoValue, "--grey takes no value"},
        {HostFault::OptionNeedsDirectory, "--grey needs a directory"},
        {HostFault::OptionNeedsValue, "--grey needs a value"},
        {HostFault::VersionTakesNoArguments, "--version takes no arguments"},
        {HostFault::CommandTakesOnlyPlugin,
         "'title' takes no argument but the plug-in (a name ending in .dll), not 'x'"},
        {HostFault::RunWithOutDirTakesPictures, "'run' with --out-dir takes at least one picture"},
        {HostFault::RunTakesTwoNotMore,
         "'run' takes 2 arguments, IN and OUT, not 4: [PLUGIN.dll] IN OUT, or [PLUGIN.dll] IN... --out-dir DIR "
         "for several pictures"},
        {HostFault::RunTakesTwoNotFewer, "'run' takes 2 arguments, IN and OUT, not 4: [PLUGIN.dll] IN OUT"},
        {HostFault::MaxPixelsNotANumber, "--max-pixels takes a whole number of pixels above 0, not 'x'"},
        {HostFault::MaxPixelsAboveLimit,
         "--max-pixels takes at most 247 pixels, the largest picture the plug-in interface carries, not "
         "'x'"},
        {HostFault::ThreadsOutOfRange, "--threads takes a whole number from 1 to 247, not 'x'"},
        {HostFault::JobsOutOfRange, "--jobs takes a whole number from 1 to 247, not 'x'"},
        {HostFault::QualityOutOfRange, "--quality takes a whole number from 1 to 247, not 'x'"},
        {HostFault::OutDirEmpty, "--out-dir needs a directory, not \"\" (. is the current one)"},
        {HostFault::FormatUnknown, "--format takes png, bmp or jpg, not 'x'"},
        {HostFault::FormatWithoutOutDir, "--format goes with --out-dir; without it OUT's extension names the format"},
        {HostFault::StandardOutputNeedsFormat,
         "OUT - (standard output) has no extension: --format names its format, png, bmp or jpg"},
        {HostFault::StandardInputInBatch, "- (standard input) is a single run's IN, not one of a batch's pictures"},
        {HostFault::OutExtensionUnknown, "OUT must end in .png or .bmp: 'o.gif'"},
        {HostFault::QualityWithoutJpeg, "--quality goes with JPEG results (OUT.jpg, or --format jpg with --out-dir)"},
        {HostFault::DirectionUnknown, "--direction takes 0 or 1, not 'x'"},
        {HostFault::GreyUnknown, "--grey takes on or off, not 'x'"},
        {HostFault::NameTemplateEmpty, "--name needs a template that makes a name, not \"\""},
        {HostFault::NameTemplateSeparator, "--name makes a file's name, not a path: 'x' holds a '\\' or '/'"},
        {HostFault::NameTemplateCharacter,
         "--name 'x' holds a character that Windows refuses in a name (< > : \" | ? * or a control character)"},
        {HostFault::NameTemplateField, "--name takes the fields {name} and {ext}, not '{stem}' in 'x'"},
        {HostFault::NameWithoutOutDir, "--name goes with --out-dir; without it OUT is the result's name"},
        {HostFault::LangUnknown, "--lang takes ja or en, not 'x'"},
        {HostFault::WriteReadOnly, "cannot write C:\\out\\a.png: the file is read-only; it is left as it is"},
        {HostFault::WriteIsFolder, "cannot write C:\\out\\a.png: it is a folder"},
        {HostFault::WriteFolderMissing, "cannot write C:\\out\\a.png: the folder C:\\out\\ does not exist"},
        {HostFault::WriteFailed, "cannot write C:\\out\\a.png: Access is denied."},
        {HostFault::WriteNotMarkedForRemoval,
         "cannot write C:\\out\\a.png: the temporary file cannot be marked for removal (Access is denied.)"},
        {HostFault::WriteNameTaken,
         "cannot write C:\\out\\a.png: a file of that name appeared meanwhile; it is left as it is"},
        {HostFault::ReadBackFailed, "cannot read back C:\\out\\a.png: Access is denied."},
        {HostFault::ReadIsFolder, "cannot read C:\\out\\a.png: it is a folder"},
        {HostFault::ReadFailed, "cannot read C:\\out\\a.png: Access is denied."},
        {HostFault::ReadFileShrank, "cannot read C:\\out\\a.png: the file got shorter while it was read"},
        {HostFault::ListFailed, "cannot list the folder C:\\out\\: Access is denied."},
        {HostFault::CreateFolderFailed, "cannot create the folder C:\\out\\: Access is denied."},
        {HostFault::CreateFolderIsFile, "cannot create the folder C:\\out\\: a file has that name"},
        {HostFault::PluginMissing, "plug-in KZ_EDGE.dll does not exist (looked for C:\\kz\\KZ_EDGE.dll)"},
        {HostFault::PluginNotBeside,
         "no plug-in given, and there is no KZ_EDGE.dll beside kzhost.exe (looked for C:\\kz\\KZ_EDGE.dll)"},
        {HostFault::PluginIsFolder, "plug-in KZ_EDGE.dll is a folder, not a DLL"},
        {HostFault::PluginNot64Bit, "plug-in KZ_EDGE.dll is not a 64-bit Windows DLL"},
        {HostFault::PluginNeedsDll, "plug-in KZ_EDGE.dll needs a DLL that cannot be found"},
        {HostFault::PluginLoadFailed, "cannot load plug-in KZ_EDGE.dll: Access is denied."},
        {HostFault::PluginExportMissing, "KZ_EDGE.dll is not a filter plug-in: it does not export FilterProc"},
        {HostFault::SettingsDirNotInCodePage,
         "the settings directory C:\\out\\ cannot be named in the system's code page, which the plug-in "
         "takes; give one with --settings-dir whose name it can express"},
        {HostFault::SettingsDirIsFile, "the settings directory C:\\out\\ is a file, not a folder"},
        {HostFault::SettingsDirMissing,
         "the settings directory C:\\out\\ does not exist (the plug-in would use its defaults; 'kzhost "
         "settings' with --direction or --grey creates it)"},
        {HostFault::SettingsDirTooLong,
         "the settings directory C:\\out\\ is longer than 247 bytes, which the plug-in cannot use"},
        {HostFault::FilterThreadNotStarted, "cannot start a thread for the plug-in: Access is denied."},
        {HostFault::ProgressClassNotRegistered, "cannot register the progress window's class"},
        {HostFault::ProgressWindowNotMade, "cannot create the progress window"},
        {HostFault::OwnerWindowNotMade, "cannot create a window to own the settings dialog (is a display available?)"},
        {HostFault::NameIsDevice,
         "'CON' is a reserved device name on Windows (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any "
         "extension), not a file name"},
        {HostFault::NameIsStream, "'CON' names a stream inside a file (the part after ':'), not a file"},
        {HostFault::NamePartTooLong, "a part of the name is 300 characters long; the file system takes at most 247"},
        {HostFault::NameFolderWildcard,
         "wildcards ('*', '?') are taken in the last part of a name only, not in the folder 'CON'"},
        {HostFault::NameEndsInSpace,
         "'CON' ends in a space, which Windows drops from a name: no file or folder can be made so"},
        {HostFault::NameEndsInDot, "'CON' ends in a dot, which Windows drops from a name: no file or folder can be made so"},
        {HostFault::NameUnreadable, "cannot read o.gif: 'CON' names a stream"},
        {HostFault::NameUnwritable, "cannot write o.gif: 'CON' names a stream"},
        {HostFault::RoleSettingsDirectory, "the settings directory"},
        {HostFault::RoleOutputFolder, "the output folder"},
        {HostFault::RoleResultsFolder, "a folder for results"},
        {HostFault::FolderUnusable, "cannot use C:\\out\\ as the output folder: 'CON' names a stream"},
        {HostFault::FolderBelowFile,
         "cannot use C:\\out\\ as the output folder: C:\\out\\a.png is a file, so no folder can be made in it"},
        {HostFault::NoFileMatches, "no file matches *.png"},
        {HostFault::InputIsFolder,
         "cannot read C:\\out\\: it is a folder; the pictures in a folder go with --out-dir DIR"},
        {HostFault::FolderHoldsNoPicture, "the folder C:\\out\\ holds no .png or .bmp file"},
        {HostFault::EarlierResultsLeftOut,
         "C:\\out\\: 4 of kzhost's earlier results left out (NAME-contour.png, NAME-contour (2).png ...)"},
        {HostFault::FilesLeftOut, "C:\\out\\: 4 of its files left out, not .png or .bmp files: a.txt, b.tif"},
        {HostFault::FoldersLeftOut, "C:\\out\\: 4 of its folders left out, not looked into: a.txt, b.tif"},
        {HostFault::NamesAndMore, "a.txt, b.tif and 4 more"},
        {HostFault::InputMatchesSeveral, "IN *.png matches 4 files; several pictures go with --out-dir DIR"},
        {HostFault::NoFreeResultName,
         "no free name for the result of C:\\out\\a.png: C:\\in\\a-contour.png up to (247) all exist"},
        {HostFault::ResultsOnOneFile, "a.png and b.png would both be written to C:\\out\\a.png; nothing written"},
        {HostFault::ResultsOnOneFileUseName,
         "a.png and b.png would both be written to C:\\out\\a.png; nothing written; use --name \"{name}-{ext}\" "
         "to tell them apart"},
        {HostFault::ResultReplacesPicture,
         "the result C:\\out\\a.png would replace one of the pictures to filter; nothing written"},
        {HostFault::OutIsIn, "OUT C:\\out\\a.png is IN itself; IN is never overwritten"},
        {HostFault::ResultWrittenEarlier,
         "the result C:\\out\\a.png is the file written as C:\\out\\b.png earlier in this batch; that result "
         "is kept, nothing written"},
        {HostFault::PictureRunFailed, "a.png was never read"},
        {HostFault::OutOfMemory, "C:\\out\\a.png: out of memory; nothing written"},
        {HostFault::OutOfMemoryAlone, "out of memory"},
        {HostFault::WorkerNotStarted, "cannot start a worker process: 'CON' names a stream"},
        {HostFault::WorkerEnded,
         "the worker process filtering C:\\out\\a.png ended with exit status 9 and no message; nothing written"},
        {HostFault::WorkerChannelBroken, "a worker process sent what kzhost cannot read: 'CON' names a stream"},
        {HostFault::FaultsInARow,
         "the plug-in failed 4 pictures in a row, each ending its worker process: the batch stops"},
    };
    // Every kind is in the table once, in the order of the enum.
    ASSERT_EQ(std::size(table), static_cast<std::size_t>(kzhost::kHostFaultCount));
    // Holds the words of the rows already seen, as strings, so the comparison is by characters and
    // not by the address of a literal. The words are compared with the fields filled in, so the
    // samples matter too: were the run field the same as another kind's words, PictureRunFailed
    // would clash with it.
    std::set<std::string> texts;
    // The checks inside are EXPECTs, so one run reports all rows that differ and not just the
    // first.
    for (std::size_t i = 0; i < std::size(table); ++i) {
        // The right number of rows alone would let one kind stand twice and another be left out;
        // with the order checked as well, each kind has exactly one row.
        EXPECT_EQ(static_cast<std::size_t>(table[i].kind), i) << table[i].text;
        // The row's own kind is asked for, not i, so a row in the wrong place is still compared
        // with the words of its kind and gives no second, misleading failure. kSample goes in
        // whole, and fields that the words do not name have no effect: NoCommand uses none of
        // them.
        EXPECT_EQ(kzhost::HostFaultText(table[i].kind, kSample), table[i].text);
        // Near twins pass, because whole texts are compared: OutOfMemoryAlone's words lie within
        // OutOfMemory's, and ResultsOnOneFile's words begin those of ResultsOnOneFileUseName. What
        // fails is one text for two kinds, such as a row copied for a new kind with its words left
        // unchanged.
        EXPECT_TRUE(texts.insert(table[i].text).second) << "two kinds with the words " << table[i].text;
    }
}

// Covers two ways to make an error: the constructor, here for a fault met while working, and
// UsageFault, for a wrong command line. Both keep the kind apart from the finished words, so code
// can go by kind() while what() is for people. They differ in the exit code and in the pointer to
// --help.
TEST(HostFaults, AnErrorKeepsItsKindFieldsAndExitCode) {
    // Only the two fields that PluginMissing names are given, unlike the full sample above, and no
    // exit code is passed. The words are filled from these fields: a.dll goes in after "plug-in"
    // and the full path after "looked for".
    const kzhost::HostError error(HostFault::PluginMissing, {{"plugin", "a.dll"}, {"looked", "C:\\a.dll"}});
    EXPECT_STREQ(error.what(), "plug-in a.dll does not exist (looked for C:\\a.dll)");
    EXPECT_EQ(error.kind(), HostFault::PluginMissing);
    // The two lines below index the fields, which would be out of bounds on an empty list, so a
    // wrong size stops the test. The expected 2 also shows that nothing is added to what the
    // caller gave.
    ASSERT_EQ(error.fields().size(), 2u);
    // Fields keep the order in which they were given. STREQ compares the name by its characters;
    // EXPECT_EQ on two C strings would compare addresses.
    EXPECT_STREQ(error.fields()[0].name, "plugin");
    EXPECT_EQ(error.fields()[0].value, "a.dll");
    // No code was given, so this is the constructor's default: a failure at work, not a usage
    // mistake.
    EXPECT_EQ(error.exitCode(), kzhost::kExitFailure);
    // A usage fault: its own kind and fields, told with the hint, exit 2.
    const kzhost::HostError usage = kzhost::UsageFault(HostFault::GreyUnknown, {{"value", "{x}"}});
    // The option's name is part of GreyUnknown's own words, since no option field is given here.
    // Behind them comes the same pointer that the UsageHint row shows after its problem.
    EXPECT_STREQ(usage.what(), "--grey takes on or off, not '{x}' (see kzhost --help)");
    // The kind stays the precise one and does not become UsageHint, although the words have that
    // kind's form.
    EXPECT_EQ(usage.kind(), HostFault::GreyUnknown);
    EXPECT_EQ(usage.exitCode(), kzhost::kExitUsage);
}

}  // namespace
