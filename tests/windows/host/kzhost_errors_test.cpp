// kzhost's failures: every bad plug-in, input, output or command line gives
// a non-zero exit and one line on stderr, and leaves the folder as it was:
// no OUT, no temporary file, IN unchanged.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "kz_version.h"
#include "windows/plugin_module.h"

namespace {

// Builds the path of a DLL in the Windows system folder. The table names version.dll this way, a
// real DLL without FilterProc or FilterGetTitle, so those cases fail at the missing export and not
// at the file's format.
std::string SystemDll(const char* name) {
    char folder[MAX_PATH] = {};
    // The folder comes back without a trailing backslash, so the return below puts one in:
    // C:\Windows\System32 and version.dll give C:\Windows\System32\version.dll.
    GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\" + name;
}

// Names inside the case's folder: "@" stands for the folder itself.
std::string Expand(const std::string& argument, const ScratchFolder& folder) {
    // Only a leading '@' is replaced, and the empty argument of the "--out-dir empty" case goes
    // through unchanged. The folder's path ends in a backslash, so "@in.png" becomes the path with
    // in.png right after it, and "@" alone becomes the folder itself. An '@' further inside an
    // argument, as in "--settings-dir=@x", would stay as written.
    return argument.empty() || argument[0] != '@' ? argument : folder.Path() + argument.substr(1);
}

// One row of the table: a command line that must fail, and how. The rows are built before a
// scratch folder exists, so paths inside it are written with "@" and filled in by the test body.
struct ErrorCase {
    // Printed with a failure and also turned into the test's name, so it has to stay unique once
    // its spaces and punctuation have become underscores.
    const char* name;
    // The command line after the program's name, command word included, before Expand.
    std::vector<std::string> arguments;
    // In this table 2 goes with a command line that is itself refused, such as an unknown option
    // or a value out of range, and 1 with a plug-in, file or folder that cannot be used or a
    // filter run that goes wrong.
    DWORD exitCode;
    const char* messagePart;  // a phrase that names the cause
};

// Defined above kCases because the table's rows use it: within one source file such objects are
// initialised in the order they are written, and a table placed earlier would read strings not yet
// built.
const std::string kPlugin = ProgramFolder() + "KZ_EDGE.dll";
// A prefix, not a path: with "fails.dll" added it names kzhost_double_fails.dll beside the tests.
// Each of these DLLs misbehaves in the one way its row describes.
const std::string kDouble = ProgramFolder() + "kzhost_double_";

// To add a row, take IN and OUT from the files the test body makes, and choose a phrase that no
// other failure would print. Where two things are wrong the phrase also fixes the order of the
// checks: the row with a 300-letter OUT has a missing IN as well, and expects the complaint about
// OUT. Its length is 300 letters and the 4 of ".png", hence 304 in the message. Arguments without
// "@", such as "aux.png", are passed as they stand.
const ErrorCase kCases[] = {
    {"unknown command", {"filter", kPlugin}, 2, "unknown command 'filter'"},
    {"run without OUT", {"run", kPlugin, "@in.png"}, 2, "'run' takes 2 arguments, IN and OUT, not 1:"},
    {"title with an extra argument", {"title", kPlugin, "@in.png"}, 2, "takes no argument but the plug-in"},
    {"an option given twice", {"run", "@in.png", "--quiet", "@out.png", "--quiet"}, 2, "--quiet given twice"},
    {"an option before the command", {"--threads", "2", "run", "@in.png", "@out.png"}, 2,
     "--threads goes after the command"},
    {"unknown option", {"run", kPlugin, "@in.png", "@out.png", "--fast"}, 2, "unknown option '--fast'"},
    {"unknown short option", {"run", kPlugin, "@in.png", "@out.png", "-q"}, 2, "unknown option '-q'"},
    {"unknown option for a command", {"-q"}, 2, "unknown option '-q'"},
    {"option of another command", {"title", kPlugin, "--in-place"}, 2, "no option '--in-place'"},
    {"settings dir without value", {"run", kPlugin, "@in.png", "@out.png", "--settings-dir"}, 2, "needs a directory"},
    {"OUT of an unknown format", {"run", kPlugin, "@in.png", "@out.gif"}, 2, "must end in .png, .bmp, .jpg or .jpeg"},
    {"missing plug-in", {"run", "@nothing.dll", "@in.png", "@out.png"}, 1, "nothing.dll does not exist (looked for "},
    {"plug-in that is a folder", {"run", "@sub.dll", "@in.png", "@out.png"}, 1, "is a folder, not a DLL"},
    {"plug-in that is no DLL", {"run", "@text.dll", "@in.png", "@out.png"}, 1, "is not a 64-bit Windows DLL"},
    {"DLL without FilterProc", {"run", SystemDll("version.dll"), "@in.png", "@out.png"}, 1,
     "is not a filter plug-in: it does not export FilterProc"},
    {"DLL without FilterGetTitle", {"title", SystemDll("version.dll")}, 1, "does not export FilterGetTitle"},
    {"options whose choice could not be saved", {"options", kPlugin, "--settings-dir", "@taken"}, 1,
     "kz_edge.dat: it is a folder"},
    {"DLL without FilterOption", {"options", kDouble + "fails.dll", "--settings-dir", "@"}, 1,
     "does not export FilterOption"},
    {"missing IN", {"run", kPlugin, "@nothing.png", "@out.png"}, 1, "cannot read"},
    {"IN that is a folder", {"run", kPlugin, "@sub", "@out.png"}, 1,
     "it is a folder; the pictures in a folder go with --out-dir DIR"},
    {"IN that is no picture", {"run", kPlugin, "@text.png", "@out.png"}, 1, "is not a picture that can be read"},
    {"IN in a format kzhost does not read", {"run", kPlugin, "@in.tga", "@out.png"}, 1, "is not a picture that can be read"},
    {"empty IN", {"run", kPlugin, "@empty.png", "@out.png"}, 1, "is not a picture that can be read"},
    {"OUT in a missing folder", {"run", kPlugin, "@in.png", "@nowhere\\out.png"}, 1, "does not exist"},
    {"OUT that is a folder", {"run", kPlugin, "@in.png", "@sub.png"}, 1, "it is a folder"},
    {"OUT that is IN", {"run", kPlugin, "@in.png", "@in.png"}, 1, "is IN itself"},
    {"IN a device name", {"run", kPlugin, "NUL.png", "@out.png"}, 1,
     "cannot read NUL.png: 'NUL.png' is a reserved device name on Windows"},
    {"IN a device name without extension", {"run", kPlugin, "@con", "@out.png"}, 1, "'con' is a reserved device name"},
    {"OUT a device name", {"run", kPlugin, "@in.png", "@CON.png"}, 1, "'CON.png' is a reserved device name"},
    {"OUT a device name in lower case", {"run", kPlugin, "@in.png", "aux.png"}, 1, "'aux.png' is a reserved device name"},
    {"OUT a serial port", {"run", kPlugin, "@in.png", "@Com1.png"}, 1, "'Com1.png' is a reserved device name"},
    {"OUT a printer port", {"run", kPlugin, "@in.png", "@LPT1.bmp"}, 1, "'LPT1.bmp' is a reserved device name"},
    {"OUT a stream of another file", {"run", kPlugin, "@in.png", "@text.png:evil.png"}, 1,
     "'text.png:evil.png' names a stream inside a file"},
    {"IN a stream of a file", {"run", kPlugin, "@in.png:zone", "@out.png"}, 1, "'in.png:zone' names a stream"},
    {"OUT with a part too long, before IN is read", {"run", kPlugin, "@nothing.png", "@" + std::string(300, 'n') + ".png"},
     1, "a part of the name is 304 characters long; the file system takes at most 255"},
    {"IN a pattern that matches nothing", {"run", kPlugin, "@p000*.png", "@out.png"}, 1, "no file matches "},
    {"--max-pixels above the limit", {"run", kPlugin, "@in.png", "@out.png", "--max-pixels", "1000000000000000000"}, 2,
     "--max-pixels takes at most 1647030134910684 pixels"},
    {"--out-dir empty", {"run", kPlugin, "@in.png", "--out-dir", ""}, 2, "--out-dir needs a directory, not \"\""},
    {"--out-dir with a trailing space", {"run", kPlugin, "@in.png", "--out-dir", "@res "}, 1,
     "'res ' ends in a space, which Windows drops from a name"},
    {"OUT in a folder with a trailing dot", {"run", kPlugin, "@in.png", "@sub.\\out.png"}, 1,
     "'sub.' ends in a dot, which Windows drops from a name"},
    {"settings folder that is a file", {"run", kPlugin, "@in.png", "@out.png", "--settings-dir", "@in.png"}, 1,
     "in.png is a file, not a folder"},
    {"missing settings folder", {"run", kPlugin, "@in.png", "@out.png", "--settings-dir", "@gone"}, 1,
     "settings directory"},
    {"settings folder too long", {"run", kPlugin, "@in.png", "@out.png", "--settings-dir", std::string(250, 'd')}, 1,
     "longer than 244 bytes"},
    {"run that returns 0", {"run", kDouble + "fails.dll", "@in.png", "@out.png"}, 1, "FilterProc returned 0"},
    {"run that writes one row", {"run", kDouble + "partial.dll", "@in.png", "@out.png"}, 1, "wrote 1 of 5 rows"},
    {"run that reads below the picture", {"run", kDouble + "stray.dll", "@in.png", "@out.png"}, 1,
     "rows outside the picture (1 calls refused)"},
    // The strips go to the encoder as they and the strips around them
    // complete: a row written again after that cannot change the file (a
    // picture of three strips; one strip would take it until the end).
    {"run that writes a row again at the end", {"run", kDouble + "rewrite.dll", "@tall.png", "@out.png"}, 1,
     "wrote row 0 again after it was complete and encoded (1 calls refused)"},
    {"threads that are no number", {"run", kPlugin, "@in.png", "@out.png", "--threads", "0"}, 2,
     "--threads takes a whole number from 1 to 1024, not '0'"},
    {"run that writes column 0 only", {"run", kDouble + "column.dll", "@in.png", "@out.png"}, 1,
     "wrote only part of row 0 (5 rows not written in full)"},
    {"in-place run that writes column 0 only", {"run", kDouble + "column.dll", "@in.png", "@out.png", "--in-place"}, 1,
     "wrote only part of row 0 (5 rows not written in full)"},
    {"run that writes the left half", {"run", kDouble + "half.dll", "@in.png", "@out.png"}, 1,
     "wrote only part of row 0 (5 rows not written in full)"},
    {"run that writes past the row", {"run", kDouble + "wide.dll", "@in.png", "@out.png"}, 1,
     "the plug-in asked for columns outside the row (5 calls refused)"},
    // A plug-in that takes the process down with it, in each way it can.
    {"plug-in that crashes", {"run", kDouble + "access.dll", "@in.png", "@out.png"}, 1,
     "the plug-in kzhost_double_access.dll crashed (access violation at kzhost_double_access.dll+0x"},
    {"plug-in that overflows its stack", {"run", kDouble + "overflow.dll", "@in.png", "@out.png"}, 1,
     "crashed (stack overflow at kzhost_double_overflow.dll+0x"},
    {"plug-in whose thread ends at its stack overflow, unseen", {"run", kDouble + "overflowunseen.dll", "@in.png", "@out.png"},
     1, "crashed (stack overflow at kzhost_double_overflowunseen.dll+0x"},
    {"plug-in that raises an exception", {"run", kDouble + "raises.dll", "@in.png", "@out.png"}, 1,
     "crashed (exception 0xE0004B5A at "},
    {"plug-in that lets a C++ exception out", {"run", kDouble + "throws.dll", "@in.png", "@out.png"}, 1,
     "kzhost_double_throws.dll let a C++ exception out while filtering "},
    {"plug-in that calls ExitProcess", {"run", kDouble + "exitprocess.dll", "@in.png", "@out.png"}, 1,
     "kzhost_double_exitprocess.dll ended the process while filtering "},
    {"plug-in that calls exit", {"run", kDouble + "exit.dll", "@in.png", "@out.png"}, 1,
     "kzhost_double_exit.dll ended the process (exit) while filtering "},
    {"plug-in that aborts", {"run", kDouble + "abort.dll", "@in.png", "@out.png"}, 1,
     "kzhost_double_abort.dll aborted while filtering "},
    {"plug-in that ends its thread", {"run", kDouble + "exitthread.dll", "@in.png", "@out.png"}, 1,
     "kzhost_double_exitthread.dll ended the thread that called it while filtering "},
    {"plug-in whose thread sends progress while it waits unanswering", {"run", kDouble + "progressthread.dll", "@in.png", "@out.png"},
     1, "kzhost_double_progressthread.dll hung (5 s without a row, a progress message or processor time"},
    {"plug-in that terminates its thread", {"run", kDouble + "terminatethread.dll", "@in.png", "@out.png"}, 1,
     "kzhost_double_terminatethread.dll ended the thread that called it without returning while filtering "},
};

// GoogleTest finds this overload by the type of its argument, so it must stay in ErrorCase's
// namespace. Without it a failed case would be shown as a dump of the struct's bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// Holds no state: each case makes its own folder in the test body, so cases can run alone or in
// any order.
class KzhostErrors : public ::testing::TestWithParam<ErrorCase> {};

// Makes the same files for each case, notes the folder's names and IN's bytes, runs kzhost once,
// then checks exit code, message and folder. A row can therefore differ from a good run in its
// arguments alone.
TEST_P(KzhostErrors, FailWithOneLineAndLeaveTheFolderAsItWas) {
    const ErrorCase& c = GetParam();
    ScratchFolder folder;
    // The good input, for rows whose fault lies elsewhere. It is 7x5, which is where the "5 rows"
    // in the plug-in messages come from.
    WriteBytes(folder / "in.png", EncodePicture(FixturePicture(), "png"));
    // A properly encoded picture, so its row fails because of the format and not because of
    // damaged data.
    WriteBytes(folder / "in.tga", EncodePicture(FixturePicture(), "tga"));
    // Large enough to be encoded in several strips, which the rewrite.dll row needs: in.png has
    // too few rows for its row 0 to be encoded before the run ends.
    WriteBytes(folder / "tall.png", EncodePicture(PatternPicture(1000, 800), "png"));
    WriteBytes(folder / "text.png", std::string("not a picture\n"));
    // Begins with the two letters that open a Windows executable, so a check of those alone would
    // let it through.
    WriteBytes(folder / "text.dll", std::string("MZ but no more\n"));
    WriteBytes(folder / "empty.png", std::string());
    MakeFolder(folder / "sub");
    // Folders with file-like endings: sub.png gets past the rule on OUT's extension, and sub.dll
    // looks like a plug-in, so both rows reach the check for a folder.
    MakeFolder(folder / "sub.png");
    MakeFolder(folder / "sub.dll");
    MakeFolder(folder / "taken");
    // A folder sits where the settings file would be written, so the choice cannot be saved there.
    MakeFolder(folder / "taken\\kz_edge.dat");
    // Taken after the last file is made and before kzhost starts; anything made later by the test
    // would count as left behind by the run.
    const std::vector<std::string> namesBefore = NamesIn(folder.Path());
    const std::vector<std::uint8_t> inBefore = ReadBytes(folder / "in.png");

    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(Expand(argument, folder));
    // In the case's folder: a bare name on the line may name nothing else.
    const KzhostOutcome outcome = RunKzhost(arguments, folder.Path());

    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
    // Nothing but the message: no progress bar goes to a file.
    const std::string& message = outcome.err;
    // Searching backwards from position 0 can match at the very start only, so this asks whether
    // the message begins with the prefix.
    EXPECT_EQ(message.rfind("kzhost: ", 0), 0u) << outcome.err;
    // The first newline must be the last character, which rules out both a second line and a
    // missing line end. An empty message would pass here, since npos equals 0 - 1 in std::size_t,
    // but the prefix check above fails on it.
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << outcome.err;
    EXPECT_NE(message.find(c.messagePart), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(NamesIn(folder.Path()), namesBefore) << "an OUT or temporary file was left";
    // The list of names cannot show an overwritten IN, as in the row where OUT is IN itself, so
    // the bytes are compared too.
    EXPECT_EQ(ReadBytes(folder / "in.png"), inBefore) << "IN changed";
}

INSTANTIATE_TEST_SUITE_P(Cases, KzhostErrors, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) {
                             // GoogleTest takes letters, digits and underscores in a test name and
                             // refuses duplicates. "--out-dir empty" becomes "__out_dir_empty"; a
                             // second row called "--out-dir-empty" would clash with it.
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 // The cast matters because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return name;
                         });

TEST(KzhostUsage, VersionIsTheProjectsVersion) {
    const KzhostOutcome outcome = RunKzhost({"--version"});
    EXPECT_EQ(outcome.exitCode, 0u);
    // The literals are joined at compile time, so KZ_VERSION_STRING has to be a string literal,
    // not a number or a variable.
    EXPECT_EQ(outcome.out, "kzhost " KZ_VERSION_STRING "\n");
    EXPECT_EQ(outcome.err, "");
}

TEST(KzhostUsage, HelpNamesTheCommandsAndSucceeds) {
    for (const char* help : {"--help", "-h"}) {
        const KzhostOutcome outcome = RunKzhost({help});
        EXPECT_EQ(outcome.exitCode, 0u);
        // Looked for as parts of the text, so the help may be reworded or laid out anew around
        // them.
        for (const char* command : {"kzhost title [PLUGIN.dll]", "kzhost run [PLUGIN.dll] IN OUT",
                                    "kzhost run [PLUGIN.dll] IN... --out-dir DIR", "kzhost options",
                                    "kzhost settings", "--max-pixels N"}) {
            EXPECT_NE(outcome.out.find(command), std::string::npos) << command;
        }
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(KzhostQuoting, ArgumentsSurviveTheCommandLine) {
    // The test's own quoting, on which every case above relies.
    EXPECT_EQ(QuoteArgument("plain"), "plain");
    // Without the pair of quotes an empty argument would vanish from the command line, and the
    // "--out-dir empty" row would test a missing value instead.
    EXPECT_EQ(QuoteArgument(""), "\"\"");
    // The last backslash is doubled because one directly before the closing quote would turn it
    // into a literal quote; the backslash after C: stays single.
    EXPECT_EQ(QuoteArgument("C:\\a b\\"), "\"C:\\a b\\\\\"");
    EXPECT_EQ(QuoteArgument("say \"x\""), "\"say \\\"x\\\"\"");
}

}  // namespace
