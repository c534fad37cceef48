// kzhost settings: KZ_EDGE's two settings read and stored without a
// display, byte for byte as the plug-in and its dialog read and write them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

namespace {

const std::string kPlugin = ProgramFolder() + "KZ_EDGE.dll";

// Puts a settings file in place, or none, and compares what is printed. The record has 64 bytes,
// with the direction at 56 and grey at 60. A value that is not 0 counts as 1 and is shown with the
// number stored, as with 7 and 5. A file of 20 bytes reaches neither field, so both read as 0,
// while a missing file gives the defaults, direction 1 and grey on.
TEST(KzhostSettings, PrintsWhatARunWouldUse) {
    ScratchFolder folder;
    const struct {
        const char* name;
        // A std::string, since a record contains zero bytes at which a C string would end.
        std::string file;  // "-" for none
        const char* printed;
    } cases[] = {
        {"no file", "-",
         "direction 1 (\xE5\x8F\xB3\xE4\xB8\x8B\xE2\x86\x92\xE5\xB7\xA6\xE4\xB8\x8A, lower right to upper left)\ngrey on\n"},
        {"0 and 0", SettingsRecord(0, 0),
         "direction 0 (\xE5\xB7\xA6\xE4\xB8\x8A\xE2\x86\x92\xE5\x8F\xB3\xE4\xB8\x8B, upper left to lower right)\ngrey off\n"},
        {"7 and 5", SettingsRecord(7, 5),
         "direction 1 (\xE5\x8F\xB3\xE4\xB8\x8B\xE2\x86\x92\xE5\xB7\xA6\xE4\xB8\x8A, lower right to upper left), stored as 7\n"
         "grey on, stored as 5\n"},
        {"a file too short for either", std::string(20, '\x01'),
         "direction 0 (\xE5\xB7\xA6\xE4\xB8\x8A\xE2\x86\x92\xE5\x8F\xB3\xE4\xB8\x8B, upper left to lower right)\ngrey off\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file == "-") {
            // The result is ignored: that there is no such file yet is fine.
            DeleteFileA((folder / "kz_edge.dat").c_str());
        } else {
            WriteBytes(folder / "kz_edge.dat", c.file);
        }
        const KzhostOutcome outcome = RunKzhost({"settings", "--settings-dir", folder.Path()});
        ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
        // Only the beginning is compared; the text after it says where the values came from, which
        // the next check looks at.
        EXPECT_EQ(outcome.out.rfind(c.printed, 0), 0u) << outcome.out;
        EXPECT_NE(outcome.out.find(c.file == "-" ? "defaults" : "from "), std::string::npos) << outcome.out;
        if (c.file != "-") {
            EXPECT_EQ(ReadText(folder / "kz_edge.dat"), c.file) << "printing changes nothing";
        }
    }
}

// The file is the record as the plug-in loads it, with the two fields set:
// what the dialog's OK writes.
TEST(KzhostSettings, StoresTheRecordAsTheDialogDoesAndTheNextRunUsesIt) {
    // Each row stores settings over a given file, compares the new file byte by byte, then runs
    // the filter to see that the plug-in reads the same values back.
    ScratchFolder folder;
    const RgbPicture source = FixturePicture();
    WriteBytes(folder / "in.png", EncodePicture(source, "png"));
    std::string longFile(100, '\0');
    // A pattern without long repeats, so a shifted or lost byte shows. Its four bytes at 56 are 89
    // 90 97 9E, not zero, which is why the row that keeps this direction expects 1.
    for (std::size_t i = 0; i < longFile.size(); ++i) longFile[i] = static_cast<char>(i * 7 + 1);
    // An option that is not given keeps the loaded value: with no file, --direction 0 alone leaves
    // grey at its default of 1. The file of 100 bytes is cut to 64: 60 kept, then grey as 01 00 00
    // 00. The file of 20 bytes grows to 64: 20 kept, 36 zeros up to offset 56, then direction 1
    // and grey 0. The explicit lengths 4 and 8 are needed because the literals contain zero bytes.
    const struct {
        const char* name;
        std::string before;  // "-" for none
        std::vector<std::string> options;
        std::string after;
        int direction;
        bool grey;
    } cases[] = {
        {"no file, direction only", "-", {"--direction", "0"}, SettingsRecord(0, 1), 0, true},
        {"no file, both", "-", {"--direction", "0", "--grey", "off"}, SettingsRecord(0, 0), 0, false},
        {"a kernel kept", longFile, {"--grey", "on"}, longFile.substr(0, 60) + std::string("\x01\0\0\0", 4), 1, true},
        {"20 bytes", std::string(20, '\x02'), {"--direction", "1"},
         std::string(20, '\x02') + std::string(36, '\0') + std::string("\x01\0\0\0\0\0\0\0", 8), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the row before stored, so that each row starts from its own file or from
        // none.
        DeleteFileA((folder / "kz_edge.dat").c_str());
        if (c.before != "-") WriteBytes(folder / "kz_edge.dat", c.before);
        std::vector<std::string> arguments = {"settings", kPlugin, "--settings-dir", folder.Path()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const KzhostOutcome outcome = RunKzhost(arguments);
        ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
        EXPECT_NE(outcome.out.find("stored in"), std::string::npos) << outcome.out;
        EXPECT_EQ(ReadText(folder / "kz_edge.dat"), c.after);
        // A separate process with no settings passed on the command line but the folder, so the
        // choice can reach it through the file alone.
        const KzhostOutcome run =
            RunKzhost({"run", kPlugin, folder / "in.png", folder / "out.png", "--settings-dir", folder.Path()});
        ASSERT_EQ(run.exitCode, 0u) << run.err;
        EXPECT_EQ(DecodePictureFile(folder / "out.png"), ExpectedContour(source, c.direction, c.grey));
    }
}

// Without --settings-dir the file lies beside the plug-in that is named, and with no plug-in
// named, beside kzhost.
TEST(KzhostSettings, DefaultsToThePluginsFolderOrKzhostsOwn) {
    ScratchFolder folder;
    MakeFolder(folder / "plug");
    // A copy in a folder of its own, so that storing does not change the settings beside the
    // program that other tests start.
    CopyInto(kPlugin, folder / "plug\\KZ_EDGE.dll");
    ASSERT_EQ(RunKzhost({"settings", folder / "plug\\KZ_EDGE.dll", "--grey", "off"}).exitCode, 0u);
    // The direction was not given and stays at the default of 1.
    EXPECT_EQ(ReadText(folder / "plug\\kz_edge.dat"), SettingsRecord(1, 0));
    // Printing alone, as this is the shared program folder. The check is for the path and not for
    // the values, so it holds whether or not a file is there.
    const KzhostOutcome own = RunKzhost({"settings"});
    ASSERT_EQ(own.exitCode, 0u) << own.err;
    EXPECT_NE(own.out.find(ProgramFolder() + "kz_edge.dat"), std::string::npos) << own.out;
}

// A missing settings folder: shown as the defaults, created to store in,
// refused for a run (whose every picture would quietly get the defaults).
TEST(KzhostSettings, AMissingFolderShowsTheDefaultsAndIsCreatedToStoreIn) {
    ScratchFolder folder;
    // Two levels are missing, so storing has to create the parent as well.
    const std::string missing = folder / "new\\settings";
    const KzhostOutcome shown = RunKzhost({"settings", "--settings-dir", missing});
    ASSERT_EQ(shown.exitCode, 0u) << shown.err;
    EXPECT_NE(shown.out.find("direction 1 "), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("the plug-in's defaults: the folder " + missing + "\\ does not exist"), std::string::npos)
        << shown.out;
    // The upper level is checked, which covers the one below it.
    EXPECT_FALSE(Exists(folder / "new")) << "showing made the folder";

    WriteBytes(folder / "in.png", EncodePicture(FixturePicture(), "png"));
    // This has to come before the settings are stored, which creates the folder.
    const KzhostOutcome run =
        RunKzhost({"run", kPlugin, folder / "in.png", folder / "out.png", "--settings-dir", missing});
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find("the settings directory " + missing + "\\ does not exist"), std::string::npos) << run.err;
    EXPECT_FALSE(Exists(folder / "out.png"));

    const KzhostOutcome stored = RunKzhost({"settings", "--settings-dir", missing, "--direction", "0"});
    ASSERT_EQ(stored.exitCode, 0u) << stored.err;
    // The record starts from the defaults, so grey stays 1 beside the direction that was given.
    EXPECT_EQ(ReadText(missing + "\\kz_edge.dat"), SettingsRecord(0, 1));
}

// Exit status 2 stands for a command line that is wrong, 1 for a request that could not be carried
// out.
TEST(KzhostSettingsErrors, BadValuesAndUnwritableFoldersLeaveTheFileUnchanged) {
    ScratchFolder folder;
    WriteBytes(folder / "kz_edge.dat", SettingsRecord(0, 0));
    MakeFolder(folder / "taken");
    // A folder where the settings file belongs, so that storing into "taken" must fail.
    MakeFolder(folder / "taken\\kz_edge.dat");
    const struct {
        std::vector<std::string> arguments;
        DWORD exitCode;
        const char* part;
    } cases[] = {
        {{"settings", "--settings-dir", folder.Path(), "--direction", "2"}, 2, "--direction takes 0 or 1, not '2'"},
        {{"settings", "--settings-dir", folder.Path(), "--grey", "yes"}, 2, "--grey takes on or off, not 'yes'"},
        {{"settings", "--settings-dir", folder / "taken", "--grey", "on"}, 1, "it is a folder"},
        {{"settings", "--settings-dir", folder / "kz_edge.dat", "--grey", "on"}, 1, "kz_edge.dat is a file, not a folder"},
        {{"settings", folder / "none.dll", "--grey", "on"}, 1, "does not exist"},
        {{"settings", "--settings-dir", folder.Path(), "--in-place"}, 2, "'settings' has no option '--in-place'"},
    };
    for (const auto& c : cases) {
        const KzhostOutcome outcome = RunKzhost(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
        EXPECT_NE(outcome.err.find(c.part), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
        // The record holds 0 and 0 while the rows ask for other values, so a change stored in
        // spite of the error would show. The list of names below rules out temporary files.
        EXPECT_EQ(ReadText(folder / "kz_edge.dat"), SettingsRecord(0, 0));
        EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"kz_edge.dat", "taken"}));
    }
}

}  // namespace
