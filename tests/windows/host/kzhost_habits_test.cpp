// kzhost's command line as scripts use it: the plug-in beside kzhost.exe
// when none is named, settings for one run that leave the stored ones as
// they were, and --quiet.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

namespace {

const std::string kPlugin = ProgramFolder() + "KZ_EDGE.dll";

// kzhost.exe and KZ_EDGE.dll in a folder of their own, the settings beside
// them: direction 0, colour, not the plug-in's defaults.
std::string PrivateKzhost(const ScratchFolder& folder) {
    MakeFolder(folder / "prog");
    CopyInto(ProgramFolder() + "kzhost.exe", folder / "prog\\kzhost.exe");
    CopyInto(ProgramFolder() + "KZ_EDGE.dll", folder / "prog\\KZ_EDGE.dll");
    WriteSettings(folder / "prog\\", 0, 0);
    return folder / "prog\\kzhost.exe";
}

KzhostOutcome RunAt(const std::string& kzhost, const std::vector<std::string>& arguments, const std::string& at) {
    return KzhostProcess(arguments, at, kzhost).Wait();
}

// The private settings folders kzhost makes for a run, in %TEMP%.
std::vector<std::string> RunFolders() {
    std::vector<std::string> found;
    for (const std::string& name : NamesIn(ScratchRoot())) {
        if (name.rfind("kzhost-run-", 0) == 0) found.push_back(name);
    }
    return found;
}

TEST(KzhostPluginBeside, LeftOutTheDllBesideKzhostIsUsedFromAnyFolder) {
    ScratchFolder folder;
    const std::string kzhost = PrivateKzhost(folder);
    MakeFolder(folder / "work");
    const RgbPicture source = FixturePicture();
    WriteBytes(folder / "work\\photo.jpg", EncodePicture(source, "png"));
    WriteBytes(folder / "work\\-x.bmp", EncodePicture(source, "bmp"));
    const std::string work = folder / "work";

    const KzhostOutcome run = RunAt(kzhost, {"run", "photo.jpg", "out.png"}, work);
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(DecodePictureFile(folder / "work\\out.png"), ExpectedContour(source, 0, false))
        << "the settings beside kzhost.exe";
    // "--" ends the options: a name that starts with '-' is a file's.
    const KzhostOutcome dashed = RunAt(kzhost, {"run", "--threads", "1", "--", "-x.bmp", "dashed.png"}, work);
    ASSERT_EQ(dashed.exitCode, 0u) << dashed.err;
    EXPECT_EQ(DecodePictureFile(folder / "work\\dashed.png"), ExpectedContour(source, 0, false));
    const KzhostOutcome title = RunAt(kzhost, {"title"}, work);
    EXPECT_EQ(title.exitCode, 0u) << title.err;
    EXPECT_NE(title.out.find(' '), std::string::npos) << title.out;

    // Gone: every place looked in is named, and nothing is written.
    ASSERT_TRUE(DeleteFileW(Wide(folder / "prog\\KZ_EDGE.dll").c_str()));
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"run", "photo.jpg", "again.png"}, std::vector<std::string>{"title"},
          std::vector<std::string>{"options"}}) {
        const KzhostOutcome missing = RunAt(kzhost, arguments, work);
        EXPECT_EQ(missing.exitCode, 1u) << arguments[0];
        EXPECT_EQ(missing.err, "kzhost: no plug-in given, and there is no KZ_EDGE.dll beside kzhost.exe (looked for " +
                                   folder.Path() + "prog\\KZ_EDGE.dll)\n");
    }
    EXPECT_FALSE(Exists(folder / "work\\again.png"));
    const KzhostOutcome named = RunAt(kzhost, {"run", "gone.dll", "photo.jpg", "again.png"}, work);
    EXPECT_EQ(named.exitCode, 1u);
    EXPECT_EQ(named.err, "kzhost: plug-in gone.dll does not exist (looked for " + work + "\\gone.dll)\n");
}

// --direction and --grey for one run give what storing them first gives,
// and the stored file stays as it was, byte for byte; the run's own
// folder goes at its end, also when the run fails.
TEST(KzhostRunSettings, ForOneRunLikeStoredAndTheStoredFileUntouched) {
    ScratchFolder folder;
    const RgbPicture source = FixturePicture();
    WriteBytes(folder / "in.png", EncodePicture(source, "png"));
    // Stored: direction 1, colour, and bytes beyond the record kept.
    std::string stored = SettingsRecord(1, 0) + "tail";
    stored[3] = '\x2A';
    MakeFolder(folder / "stored");
    WriteBytes(folder / "stored\\kz_edge.dat", stored);
    const std::vector<std::string> foldersBefore = RunFolders();
    const struct {
        std::vector<std::string> options;
        int direction;
        bool grey;
    } cases[] = {
        {{"--direction", "0", "--grey", "off"}, 0, false},
        {{"--grey=on"}, 1, true},
        {{"--direction", "0"}, 0, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options[0]);
        const std::string own = folder / ("own" + std::to_string(n) + ".png");
        std::vector<std::string> arguments = {"run", kPlugin, folder / "in.png", own, "--settings-dir",
                                              folder / "stored"};
        arguments.insert(arguments.begin() + 2, c.options.begin(), c.options.end());
        const KzhostOutcome run = RunKzhost(arguments);
        ASSERT_EQ(run.exitCode, 0u) << run.err;
        EXPECT_EQ(ReadText(folder / "stored\\kz_edge.dat"), stored) << "the stored file changed";
        EXPECT_EQ(RunFolders(), foldersBefore) << "the run's own settings folder was left";

        // The same choice stored first, in a copy of the stored file.
        const std::string copy = folder / ("copy" + std::to_string(n));
        MakeFolder(copy);
        WriteBytes(copy + "\\kz_edge.dat", stored);
        std::vector<std::string> store = {"settings", "--settings-dir", copy};
        store.insert(store.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(RunKzhost(store).exitCode, 0u);
        const std::string then = folder / ("then" + std::to_string(n) + ".png");
        ASSERT_EQ(RunKzhost({"run", kPlugin, folder / "in.png", then, "--settings-dir", copy}).exitCode, 0u);
        EXPECT_EQ(ReadBytes(own), ReadBytes(then));
        EXPECT_EQ(DecodePictureFile(own), ExpectedContour(source, c.direction, c.grey));
        ++n;
    }
    // A run that fails leaves no folder of its own either.
    const KzhostOutcome failed =
        RunKzhost({"run", kPlugin, folder / "none.png", folder / "none-out.png", "--grey", "off"});
    EXPECT_EQ(failed.exitCode, 1u);
    const KzhostOutcome batch = RunKzhost(
        {"run", kPlugin, folder / "in.png", folder / "none.png", "--out-dir", folder / "batch", "--direction", "0",
                                      "--settings-dir", folder / "stored"});
    EXPECT_EQ(batch.exitCode, 1u);
    EXPECT_EQ(DecodePictureFile(folder / "batch\\in.png"), ExpectedContour(source, 0, false));
    EXPECT_EQ(ReadText(folder / "stored\\kz_edge.dat"), stored);
    EXPECT_EQ(RunFolders(), foldersBefore);
}

// A run's folder that a crash or Ctrl-C left behind goes with the next
// one made; the folder of a process still running stays.
TEST(KzhostRunSettings, FoldersOfProcessesGoneAreRemovedByTheNextRun) {
    ScratchFolder folder;
    WriteBytes(folder / "in.png", EncodePicture(FixturePicture(), "png"));
    // 999999 is no process's: Windows' process ids are multiples of 4.
    const std::string gone = ScratchRoot() + "kzhost-run-999999-7\\";
    const std::string alive = ScratchRoot() + "kzhost-run-" + std::to_string(GetCurrentProcessId()) + "-7\\";
    for (const std::string& left : {gone, alive}) {
        MakeFolder(left);
        WriteBytes(left + "kz_edge.dat", SettingsRecord(0, 0));
    }
    const KzhostOutcome run = RunKzhost({"run", kPlugin, folder / "in.png", folder / "out.png", "--grey", "off"});
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_FALSE(Exists(gone));
    EXPECT_TRUE(Exists(alive + "kz_edge.dat"));
    DeleteFileA((alive + "kz_edge.dat").c_str());
    RemoveDirectoryA(alive.c_str());
}

// --quiet: nothing on stdout; errors and warnings on stderr, and a batch
// that had failures counts them there.
TEST(KzhostQuiet, ErrorsAndWarningsOnly) {
    ScratchFolder folder;
    const RgbPicture source = FixturePicture();
    WriteBytes(folder / "a.png", EncodePicture(source, "png"));
    WriteBytes(folder / "b.png", EncodePicture(source, "png"));
    WriteBytes(folder / "text.png", std::string("not a picture\n"));

    const KzhostOutcome one = RunKzhost({"run", "--quiet", kPlugin, folder / "a.png", folder / "one.png"});
    EXPECT_EQ(one.exitCode, 0u) << one.err;
    EXPECT_EQ(one.out, "");
    EXPECT_EQ(one.err, "");
    EXPECT_TRUE(Exists(folder / "one.png"));

    const KzhostOutcome good =
        RunKzhost({"run", kPlugin, folder / "a.png", folder / "b.png", "--out-dir", folder / "good", "--quiet"});
    EXPECT_EQ(good.exitCode, 0u) << good.err;
    EXPECT_EQ(good.out + good.err, "");
    EXPECT_EQ(NamesIn(folder / "good\\"), (std::vector<std::string>{"a.png", "b.png"}));

    const KzhostOutcome bad = RunKzhost({"run", kPlugin, folder / "a.png", folder / "none.png", folder / "text.png",
                                         "--out-dir", folder / "bad", "--quiet"});
    EXPECT_EQ(bad.exitCode, 1u);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("none.png"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("text.png"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("\nkzhost: 1 of 3 pictures filtered into " + folder.Path() + "bad, 2 failed\n"),
              std::string::npos)
        << bad.err;
}

// Where the output's code page has no ×, a picture's size is told with a
// plain x rather than a '?': under the C locale a console's code page is
// 437, which lacks it; without a console the output is UTF-8.
TEST(KzhostPlainForm, TheSizeInWhatTheOutputsCodePageHolds) {
    ASSERT_EQ(GetOEMCP(), 437u) << "this test runs under the C locale";
    ScratchFolder folder;
    WriteBytes(folder / "in.png", EncodePicture(FixturePicture(), "png"));
    const struct {
        const char* name;
        DWORD flags;
        const char* size;
    } cases[] = {
        {"a console of its own, code page 437", CREATE_NEW_CONSOLE, "filtered 7x5 in "},
        {"no console", DETACHED_PROCESS, "filtered 7\xC3\x97" "5 in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KzhostOutcome run =
            KzhostProcess({"run", kPlugin, folder / "in.png", folder / "out.png"}, "", "kzhost.exe", c.flags).Wait();
        ASSERT_EQ(run.exitCode, 0u) << run.err;
        EXPECT_EQ(run.out.rfind(c.size, 0), 0u) << run.out;
    }
}

// "-" as IN reads standard input, as OUT writes standard output: the same
// bytes as the file form, the lines on stderr, no file left aside.
TEST(KzhostStandardStreams, DashReadsAndWritesTheSameBytesAsFiles) {
    ScratchFolder folder;
    WriteBytes(folder / "in.png", EncodePicture(PatternPicture(40, 30), "png"));
    const std::vector<std::string> foldersBefore = RunFolders();
    const struct {
        const char* format;
        const char* extension;
    } cases[] = {{"png", "png"}, {"jpg", "jpg"}, {"bmp", "bmp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string file = folder / (std::string("file.") + c.extension);
        ASSERT_EQ(RunKzhost({"run", kPlugin, folder / "in.png", file}).exitCode, 0u);
        const KzhostOutcome piped =
            KzhostProcess({"run", kPlugin, "-", "-", "--format", c.format}, "", "kzhost.exe", 0, folder / "in.png")
                .Wait();
        ASSERT_EQ(piped.exitCode, 0u) << piped.err;
        const std::vector<std::uint8_t> expected = ReadBytes(file);
        EXPECT_EQ(std::vector<std::uint8_t>(piped.out.begin(), piped.out.end()), expected);
        EXPECT_EQ(piped.err.rfind("filtered 40", 0), 0u) << piped.err;
    }
    const KzhostOutcome in =
        KzhostProcess({"run", kPlugin, "-", folder / "from-stdin.png"}, "", "kzhost.exe", 0, folder / "in.png").Wait();
    ASSERT_EQ(in.exitCode, 0u) << in.err;
    EXPECT_EQ(ReadBytes(folder / "from-stdin.png"), ReadBytes(folder / "file.png"));
    // Not a picture on standard input: an error, nothing on stdout.
    WriteBytes(folder / "text.txt", std::string("not a picture\n"));
    const KzhostOutcome bad =
        KzhostProcess({"run", kPlugin, "-", "-", "--format", "png"}, "", "kzhost.exe", 0, folder / "text.txt").Wait();
    EXPECT_EQ(bad.exitCode, 1u);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("kzhost: "), std::string::npos);
    EXPECT_EQ(RunFolders(), foldersBefore);
}

}  // namespace
