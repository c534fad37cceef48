// kzhost run with --out-dir: many pictures through one loaded plug-in. A
// picture that fails is named and skipped, the others are still written,
// and the exit status and the last line say how it went.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

namespace {

const std::string kPlugin = ProgramFolder() + "KZ_EDGE.dll";

TEST(KzhostBatch, ABrokenPictureInTheMiddleIsNamedAndTheOthersAreWritten) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 1, 0);
    const RgbPicture first = FixturePicture();
    const RgbPicture third = PatternPicture(11, 6);
    WriteBytes(folder / "first.png", EncodePicture(first, "png"));
    std::vector<std::uint8_t> broken = EncodePicture(PatternPicture(40, 30), "png");
    broken.resize(broken.size() / 2);
    WriteBytes(folder / "broken.png", broken);
    WriteBytes(folder / "third.bmp", EncodePicture(third, "bmp"));

    const std::string out = folder / "results\\nested";  // made by kzhost
    const KzhostOutcome outcome = RunKzhost({"run", kPlugin, folder / "first.png", folder / "broken.png",
                                             folder / "third.bmp", "--out-dir", out, "--settings-dir", folder.Path()});
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_EQ(outcome.err.rfind("kzhost: " + (folder / "broken.png") + " is not a picture that can be read (", 0), 0u)
        << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
    EXPECT_NE(outcome.out.find("into " + out + "\\first.png\n"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("into " + out + "\\third.png\n"), std::string::npos) << outcome.out;
    const std::string last = outcome.out.substr(outcome.out.rfind('\n', outcome.out.size() - 2) + 1);
    EXPECT_EQ(last, "2 of 3 pictures filtered into " + out + ", 1 failed\n");
    EXPECT_EQ(NamesIn(out + "\\"), (std::vector<std::string>{"first.png", "third.png"}));
    EXPECT_EQ(DecodePictureFile(out + "\\first.png"), ExpectedContour(first, 1, false));
    EXPECT_EQ(DecodePictureFile(out + "\\third.png"), ExpectedContour(third, 1, false));
}

// A batch that wrote nothing takes away the folders it made for its
// --out-dir, and only those: one that was there stays, empty or not.
TEST(KzhostBatch, FoldersMadeForABatchThatWroteNothingAreRemoved) {
    const struct {
        const char* name;
        const char* in;
        const char* existing;  // made before the run, "" for none
        const char* outDir;
        std::vector<std::string> left;  // in the scratch folder after the run
    } cases[] = {
        {"a pattern that matches nothing", "p000*.png", "", "made\\deeper", {"empty", "notes.png"}},
        {"a folder without pictures", "empty", "", "made\\deeper", {"empty", "notes.png"}},
        {"a file that is no picture", "notes.png", "", "made\\deeper", {"empty", "notes.png"}},
        {"below a folder that was there", "notes.png", "kept", "kept\\deeper", {"empty", "kept", "notes.png"}},
        {"a folder that was there", "notes.png", "kept", "kept", {"empty", "kept", "notes.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        MakeFolder(folder / "empty");
        WriteBytes(folder / "notes.png", std::string("no picture"));
        if (*c.existing != '\0') MakeFolder(folder / c.existing);
        const KzhostOutcome outcome = RunKzhost({"run", kPlugin, c.in, "--out-dir", c.outDir}, folder.Path());
        EXPECT_EQ(outcome.exitCode, 1u);
        EXPECT_NE(outcome.out.find(std::string("0 of 1 picture filtered into ") + c.outDir + ", 1 failed\n"),
                  std::string::npos)
            << outcome.out << outcome.err;
        EXPECT_EQ(NamesIn(folder.Path()), c.left);
        if (*c.existing != '\0') {
            EXPECT_EQ(NamesIn(folder / c.existing + "\\"), std::vector<std::string>{});
        }
    }
    // A result written keeps its folder.
    ScratchFolder folder;
    WriteBytes(folder / "a.png", EncodePicture(FixturePicture(), "png"));
    const KzhostOutcome written = RunKzhost({"run", kPlugin, "a.png", "missing.png", "--out-dir", "made"}, folder.Path());
    EXPECT_EQ(written.exitCode, 1u);
    EXPECT_EQ(NamesIn(folder / "made\\"), std::vector<std::string>{"a.png"});
}

TEST(KzhostBatch, FormatBmpAndAllGoodExitsZero) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 1);
    const RgbPicture a = FixturePicture();
    const RgbPicture b = PatternPicture(5, 9);
    WriteBytes(folder / "a.png", EncodePicture(a, "png"));
    WriteBytes(folder / "b.x.png", EncodePicture(b, "png"));
    MakeFolder(folder / "out");
    WriteBytes(folder / "out\\a.bmp", std::string("an older result"));
    const KzhostOutcome outcome = RunKzhost({"run", kPlugin, folder / "a.png", folder / "b.x.png", "--out-dir",
                                             folder / "out", "--format", "bmp", "--settings-dir", folder.Path()});
    ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(NamesIn(folder / "out\\"), (std::vector<std::string>{"a.bmp", "b.x.bmp"}));
    const std::vector<std::uint8_t> written = ReadBytes(folder / "out\\a.bmp");
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(std::string(written.begin(), written.begin() + 2), "BM");
    EXPECT_EQ(DecodePictureFile(folder / "out\\a.bmp"), ExpectedContour(a, 0, true));
    EXPECT_EQ(DecodePictureFile(folder / "out\\b.x.bmp"), ExpectedContour(b, 0, true));
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        lines.push_back(text.substr(at, end - at));
    }
    return lines;
}

// The next pictures are read and decoded while one is filtered: what fails
// in them is still told in their turn, between the lines of the pictures
// around them, and the others are written as they would be alone.
TEST(KzhostBatch, FailuresAreToldInTheirTurnWhateverIsReadAhead) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    std::vector<RgbPicture> pictures;
    for (int i = 0; i < 7; ++i) pictures.push_back(PatternPicture(300 + 40 * i, 200 + 10 * i));
    const char* names[] = {"p1.png", "p2.png", "p3.jpg", "p4.png", "p5.png", "p6.bmp", "p7.png"};
    for (int i = 0; i < 7; ++i) {
        const std::string extension = std::string(names[i]).substr(3);
        WriteBytes(folder / names[i], EncodePicture(pictures[static_cast<std::size_t>(i)], extension));
    }
    // p2: no picture at all, found by its header; p3: a JPEG cut short,
    // found as it is decoded; p5: its result cannot be written.
    WriteBytes(folder / "p2.png", std::string("not a picture"));
    std::vector<std::uint8_t> jpeg = EncodePicture(PatternPicture(1200, 900), "jpg");
    jpeg.resize(jpeg.size() * 7 / 10);
    WriteBytes(folder / "p3.jpg", jpeg);
    const std::string out = folder / "out";
    MakeFolder(out);
    MakeFolder(out + "\\p5.png");

    std::vector<std::string> arguments = {"run", kPlugin};
    for (const char* name : names) arguments.push_back(folder / name);
    for (const char* extra : {"--out-dir", out.c_str(), "--settings-dir", folder.Path().c_str()}) arguments.push_back(extra);
    const KzhostOutcome outcome = RunKzhost(arguments);

    EXPECT_EQ(outcome.exitCode, 1u);
    const std::vector<std::string> err = LinesOf(outcome.err);
    ASSERT_EQ(err.size(), 3u) << outcome.err;
    EXPECT_EQ(err[0].rfind("kzhost: " + (folder / "p2.png") + " is not a picture that can be read (", 0), 0u) << err[0];
    EXPECT_EQ(err[1].rfind("kzhost: " + (folder / "p3.jpg") + " is not a picture that can be read (", 0), 0u) << err[1];
    EXPECT_EQ(err[2].rfind("kzhost: cannot write " + out + "\\p5.png", 0), 0u) << err[2];
    const std::vector<std::string> lines = LinesOf(outcome.out);
    ASSERT_EQ(lines.size(), 5u) << outcome.out;
    const int written[] = {0, 3, 5, 6};
    for (int k = 0; k < 4; ++k) {
        const int i = written[k];
        const RgbPicture& picture = pictures[static_cast<std::size_t>(i)];
        const std::string result = out + "\\p" + std::to_string(i + 1) + ".png";
        EXPECT_EQ(lines[static_cast<std::size_t>(k)].rfind("filtered " + std::to_string(picture.width) + "\xC3\x97" +
                                                               std::to_string(picture.height) + " in ", 0), 0u)
            << lines[static_cast<std::size_t>(k)];
        EXPECT_NE(lines[static_cast<std::size_t>(k)].find(" ms into " + result), std::string::npos)
            << lines[static_cast<std::size_t>(k)];
        EXPECT_EQ(DecodePictureFile(result), ExpectedContour(picture, 0, false)) << result;
    }
    EXPECT_EQ(lines[4], "4 of 7 pictures filtered into " + out + ", 3 failed");
    EXPECT_EQ(NamesIn(out + "\\"), (std::vector<std::string>{"p1.png", "p4.png", "p5.png", "p6.png", "p7.png"}));
}

// An environment variable of the test's, and so of the kzhost it starts,
// for as long as it lives ("" leaves it unset).
class ScopedVariable {
public:
    ScopedVariable(const wchar_t* name, const std::string& value) : name_(name) {
        SetEnvironmentVariableW(name, value.empty() ? nullptr : Wide(value).c_str());
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_, nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const wchar_t* name_;
};

// A picture read ahead is held to its file in its turn: one that another
// program replaced, or cut short, while the picture before it was filtered
// (and so after its read-ahead) is read again then, and the batch writes
// what a run of one picture after another would.
TEST(KzhostBatch, APictureChangedAfterItsReadAheadIsReadAgainInItsTurn) {
    // Only the Linux side can change a file that kzhost holds open, as
    // another machine's program can on a shared folder; the double makes
    // the change through wine.
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr) {
        GTEST_SKIP() << "the double changes the file through wine";
    }
    ScratchFolder folder;
    const RgbPicture first = PatternPicture(30, 20), old = PatternPicture(60, 40), replacement = PatternPicture(17, 11);
    // The double copies every row; on its first run, picture 1's, it makes
    // the change to picture 2, whose header has been read and whose decode
    // has started by then: in one process, whose read-ahead it tries
    // (--jobs 1; a worker reads no picture ahead).
    const std::string plugin = ProgramFolder() + "kzhost_double_changefile.dll";
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut to 100 bytes" : "replaced");
        WriteBytes(folder / "p1.png", EncodePicture(first, "png"));
        WriteBytes(folder / "p2.png", EncodePicture(old, "png"));
        WriteBytes(folder / "new.png", EncodePicture(replacement, "png"));
        const std::string out = folder / (cut ? "cut" : "replaced");
        KzhostOutcome outcome;
        {
            const ScopedVariable file(L"KZ_CHANGE_FILE", folder / "p2.png");
            const ScopedVariable with(L"KZ_CHANGE_WITH", cut ? "" : folder / "new.png");
            outcome = RunKzhost({"run", plugin, folder / "p1.png", folder / "p2.png", "--out-dir", out, "--jobs", "1"});
        }
        EXPECT_EQ(DecodePictureFile(out + "\\p1.png"), first);
        const std::vector<std::string> lines = LinesOf(outcome.out);
        EXPECT_EQ(lines.size(), cut ? 2u : 3u) << outcome.out << outcome.err;
        if (lines.size() != (cut ? 2u : 3u)) continue;
        if (!cut) {
            EXPECT_EQ(outcome.exitCode, 0u);
            EXPECT_EQ(outcome.err, "");
            EXPECT_EQ(lines[1].rfind("filtered 17\xC3\x97" "11 in ", 0), 0u) << lines[1];
            EXPECT_EQ(DecodePictureFile(out + "\\p2.png"), replacement);
            EXPECT_EQ(lines[2], "2 of 2 pictures filtered into " + out + ", 0 failed");
        } else {
            ASSERT_EQ(ReadBytes(folder / "p2.png").size(), 100u);  // the double cut it
            EXPECT_EQ(outcome.exitCode, 1u);
            // Told as the cut file is when it is filtered alone.
            const KzhostOutcome alone = RunKzhost({"run", kPlugin, folder / "p2.png", folder / "alone.png"});
            EXPECT_EQ(alone.exitCode, 1u);
            EXPECT_EQ(alone.err.rfind("kzhost: " + (folder / "p2.png") + " is not a picture that can be read (", 0), 0u)
                << alone.err;
            EXPECT_EQ(outcome.err, alone.err);
            EXPECT_EQ(lines[1], "1 of 2 pictures filtered into " + out + ", 1 failed");
            EXPECT_EQ(NamesIn(out + "\\"), (std::vector<std::string>{"p1.png"}));
        }
    }
}

// In one process (--jobs 1), a plug-in that crashed has left the process in
// an unknown state: the batch stops at that picture, and the summary says
// what was not done.
TEST(KzhostBatch, APluginThatCrashesStopsTheBatchAndKeepsTheOlderResult) {
    ScratchFolder folder;
    for (const char* name : {"a.png", "b.png", "c.png"}) WriteBytes(folder / name, EncodePicture(FixturePicture(), "png"));
    MakeFolder(folder / "out");
    WriteBytes(folder / "out\\a.png", std::string("an older result"));
    const KzhostOutcome outcome =
        RunKzhost({"run", ProgramFolder() + "kzhost_double_access.dll", folder / "a.png", folder / "b.png",
                   folder / "c.png", "--out-dir", folder / "out", "--jobs", "1"});
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_EQ(outcome.err.rfind("kzhost: the plug-in kzhost_double_access.dll crashed (access violation at ", 0), 0u)
        << outcome.err;
    EXPECT_NE(outcome.err.find(") while filtering " + (folder / "a.png") + "; nothing written\n"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
    EXPECT_EQ(outcome.out, "0 of 3 pictures filtered into " + (folder / "out") + ", 1 failed, 2 not done\n");
    EXPECT_EQ(NamesIn(folder / "out\\"), (std::vector<std::string>{"a.png"}));
    EXPECT_EQ(ReadText(folder / "out\\a.png"), "an older result");
}

// A plug-in may call back from threads of its own while FilterProc waits:
// its rows are served, and its progress is answered while the thread
// kzhost called answers messages.
TEST(KzhostBatch, CallbacksFromThePluginsOwnThreadsAreServed) {
    ScratchFolder folder;
    const RgbPicture picture = PatternPicture(9, 7);
    WriteBytes(folder / "in.png", EncodePicture(picture, "png"));
    for (const char* plugin : {"kzhost_double_progressanswered.dll", "kzhost_double_rowthread.dll"}) {
        SCOPED_TRACE(plugin);
        const KzhostOutcome outcome = RunKzhost({"run", ProgramFolder() + plugin, folder / "in.png", folder / "out.png"});
        ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(DecodePictureFile(folder / "out.png"), picture);  // the doubles copy every row
    }
}

// A thread the plug-in leaves reading rows after FilterProc has returned
// meets no run being taken down: each of its reads is served whole or
// refused, through the next pictures' runs and kzhost's end.
TEST(KzhostBatch, CallbacksAfterFilterProcReturnedMeetNoTeardown) {
    ScratchFolder folder;
    std::vector<std::string> arguments = {"run", ProgramFolder() + "kzhost_double_latereads.dll"};
    std::vector<RgbPicture> pictures;
    for (int i = 0; i < 6; ++i) {
        pictures.push_back(PatternPicture(40 + i, 30));
        WriteBytes(folder / ("in" + std::to_string(i) + ".png"), EncodePicture(pictures.back(), "png"));
        arguments.push_back(folder / ("in" + std::to_string(i) + ".png"));
    }
    arguments.insert(arguments.end(), {"--out-dir", folder / "out"});
    const KzhostOutcome outcome = RunKzhost(arguments);
    ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(DecodePictureFile(folder / ("out\\in" + std::to_string(i) + ".png")), pictures[static_cast<std::size_t>(i)]);
    }
}

// Refused before any picture is read or written.
TEST(KzhostBatch, CollidingOutputsAreAnErrorBeforeAnythingIsWritten) {
    ScratchFolder folder;
    WriteBytes(folder / "same.png", EncodePicture(FixturePicture(), "png"));
    WriteBytes(folder / "same.bmp", EncodePicture(FixturePicture(), "bmp"));
    MakeFolder(folder / "sub");
    WriteBytes(folder / "sub\\SAME.png", EncodePicture(FixturePicture(), "png"));
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* part;
    } cases[] = {
        {"two names to one output", {folder / "same.png", folder / "same.bmp", "--out-dir", folder / "out"},
         "would both be written to"},
        {"names that differ in case only", {folder / "same.png", folder / "sub\\SAME.png", "--out-dir", folder / "out"},
         "would both be written to"},
        {"a result over one of the pictures", {folder / "same.bmp", "--out-dir", folder.Path(), "--format", "bmp"},
         "would replace one of the pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> before = NamesIn(folder.Path());
        std::vector<std::string> arguments = {"run", kPlugin};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const KzhostOutcome outcome = RunKzhost(arguments);
        EXPECT_EQ(outcome.exitCode, 1u);
        EXPECT_NE(outcome.err.find(c.part), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(NamesIn(folder.Path()), before);
    }
}

// Two pictures of one stem refuse the batch, saying which option tells them
// apart; with it each has its own result.
TEST(KzhostBatch, PicturesOfOneStemAreToldApartByName) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 1, 0);
    MakeFolder(folder / "pics");
    const RgbPicture png = FixturePicture();
    const RgbPicture jpg = PatternPicture(8, 5);
    WriteBytes(folder / "pics\\scan.png", EncodePicture(png, "png"));
    WriteBytes(folder / "pics\\scan.jpg", EncodePicture(jpg, "jpg"));
    const std::string out = folder / "out";

    const KzhostOutcome refused = RunKzhost({"run", kPlugin, folder / "pics", "--out-dir", out});
    EXPECT_EQ(refused.exitCode, 1u);
    EXPECT_NE(refused.err.find("would both be written to " + out + "\\scan.png; nothing written; use --name "
                               "\"{name}-{ext}\" to tell them apart"),
              std::string::npos)
        << refused.err;
    EXPECT_FALSE(Exists(out));

    const KzhostOutcome named = RunKzhost(
        {"run", kPlugin, folder / "pics", "--out-dir", out, "--name", "{name}-{ext}", "--settings-dir", folder.Path()});
    EXPECT_EQ(named.exitCode, 0u) << named.err;
    EXPECT_EQ(NamesIn(out + "\\"), (std::vector<std::string>{"scan-jpg.png", "scan-png.png"}));
    EXPECT_EQ(DecodePictureFile(out + "\\scan-png.png"), ExpectedContour(png, 1, false));
    EXPECT_EQ(DecodePictureFile(out + "\\scan-jpg.png").width, jpg.width) << "the JPEG's result";

    // Any template that tells them apart will do; one that does not is refused.
    const KzhostOutcome same = RunKzhost({"run", kPlugin, folder / "pics", "--out-dir", out, "--name", "edge-{ext}",
                                          "--format", "bmp"});
    EXPECT_EQ(same.exitCode, 0u) << "edge-png.bmp and edge-jpg.bmp: " << same.err;
    const KzhostOutcome fixed =
        RunKzhost({"run", kPlugin, folder / "pics", "--out-dir", out, "--name", "edge", "--format", "bmp"});
    EXPECT_EQ(fixed.exitCode, 1u);
    EXPECT_NE(fixed.err.find("would both be written to " + out + "\\edge.bmp; nothing written; use --name"),
              std::string::npos)
        << fixed.err;
}

// --skip-existing: a result there already is kept and its picture left
// unread (a damaged one does not fail), so that a batch goes on where an
// earlier run stopped; with nothing there the summary is as ever.
TEST(KzhostBatch, SkipExistingKeepsResultsAndGoesOnWhereItStopped) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 1, 0);
    MakeFolder(folder / "pics");
    const RgbPicture picture = PatternPicture(7, 5);
    for (const char* name : {"p1.png", "p3.png", "p4.png"}) {
        WriteBytes(folder / "pics\\" + name, EncodePicture(picture, "png"));
    }
    WriteBytes(folder / "pics\\p2.png", std::string("damaged: it would fail if it were read"));
    const std::string out = folder / "out";
    MakeFolder(out);
    WriteBytes(out + "\\p2.png", std::string("the earlier result"));

    const KzhostOutcome outcome = RunKzhost({"run", kPlugin, folder / "pics", "--out-dir", out, "--skip-existing",
                                             "--settings-dir", folder.Path()});
    EXPECT_EQ(outcome.exitCode, 0u) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_NE(outcome.out.find("skipped " + (folder / "pics\\p2.png") + ": its result " + out +
                               "\\p2.png is already there\n"),
              std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("3 of 4 pictures filtered into " + out +
                               ", 0 failed, 1 skipped (results already there)\n"),
              std::string::npos)
        << outcome.out;
    EXPECT_EQ(ReadText(out + "\\p2.png"), "the earlier result");
    EXPECT_EQ(DecodePictureFile(out + "\\p4.png"), ExpectedContour(picture, 1, false));

    // Run again: everything is there.
    const KzhostOutcome again = RunKzhost({"run", kPlugin, folder / "pics", "--out-dir", out, "--skip-existing"});
    EXPECT_EQ(again.exitCode, 0u) << again.err;
    EXPECT_NE(again.out.find("0 of 4 pictures filtered into " + out +
                             ", 0 failed, 4 skipped (results already there)\n"),
              std::string::npos)
        << again.out;

    // IN OUT: an OUT that is there is kept, IN unread.
    const KzhostOutcome single =
        RunKzhost({"run", kPlugin, folder / "pics\\p2.png", out + "\\p2.png", "--skip-existing"});
    EXPECT_EQ(single.exitCode, 0u) << single.err;
    EXPECT_EQ(single.out,
              "skipped " + (folder / "pics\\p2.png") + ": its result " + out + "\\p2.png is already there\n");
    EXPECT_EQ(ReadText(out + "\\p2.png"), "the earlier result");

    // Without it, a result that is there is replaced and the summary is as ever.
    const KzhostOutcome replaced = RunKzhost({"run", kPlugin, folder / "pics\\p1.png", "--out-dir", out});
    EXPECT_EQ(replaced.exitCode, 0u) << replaced.err;
    EXPECT_NE(replaced.out.find("1 of 1 picture filtered into " + out + ", 0 failed\n"), std::string::npos)
        << replaced.out;
}

// --skip-existing asks in each picture's turn: a result taken away while
// the picture before is filtered (after this one would have been opened
// ahead) is made after all; one that appears meanwhile is kept. In one
// process (--jobs 1), where the next picture is read ahead; workers ask as
// they take a picture.
TEST(KzhostBatch, SkipExistingDecidesInThePicturesTurn) {
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr) {
        GTEST_SKIP() << "the double moves the file through wine";
    }
    ScratchFolder folder;
    const RgbPicture first = PatternPicture(30, 20), second = PatternPicture(17, 11);
    // The double copies every row; on its first run, picture 1's, it moves
    // KZ_CHANGE_WITH to KZ_CHANGE_FILE.
    const std::string plugin = ProgramFolder() + "kzhost_double_changefile.dll";
    for (const bool appears : {false, true}) {
        SCOPED_TRACE(appears ? "a result that appears" : "a result taken away");
        WriteBytes(folder / "p1.png", EncodePicture(first, "png"));
        WriteBytes(folder / "p2.png", EncodePicture(second, "png"));
        const std::string out = folder / (appears ? "appears" : "away");
        MakeFolder(out);
        const std::string result = out + "\\p2.png";
        const std::string aside = folder / (appears ? "appears.png" : "away.png");
        WriteBytes(appears ? aside : result, std::string("an earlier result"));
        KzhostOutcome outcome;
        {
            const ScopedVariable file(L"KZ_CHANGE_FILE", appears ? result : aside);
            const ScopedVariable with(L"KZ_CHANGE_WITH", appears ? aside : result);
            outcome = RunKzhost(
                {"run", plugin, folder / "p1.png", folder / "p2.png", "--out-dir", out, "--skip-existing", "--jobs", "1"});
        }
        EXPECT_EQ(outcome.exitCode, 0u) << outcome.err;
        EXPECT_EQ(DecodePictureFile(out + "\\p1.png"), first);
        if (appears) {
            EXPECT_EQ(ReadText(result), "an earlier result");
            EXPECT_NE(outcome.out.find("1 of 2 pictures filtered into " + out + ", 0 failed, 1 skipped"),
                      std::string::npos)
                << outcome.out;
        } else {
            EXPECT_EQ(ReadText(aside), "an earlier result") << "the double moved it";
            EXPECT_EQ(DecodePictureFile(result), second);
            EXPECT_NE(outcome.out.find("2 of 2 pictures filtered into " + out + ", 0 failed\n"), std::string::npos)
                << outcome.out;
        }
    }
}

TEST(KzhostBatch, UsageMistakes) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"run", kPlugin, "a.png", "b.png", "c.png", "d.png"}, "'run' takes 2 arguments, IN and OUT, not 4:"},
        {{"run", kPlugin, "--out-dir", "x"}, "at least one picture"},
        {{"run", kPlugin, "a.png", "--out-dir", "x", "--format", "gif"}, "--format takes png, bmp or jpg, not 'gif'"},
        {{"run", kPlugin, "a.png", "b.png", "--format", "bmp"}, "--format goes with --out-dir"},
        {{"run", kPlugin, "a.png", "b.png", "--max-pixels", "-3"}, "--max-pixels takes a whole number"},
        {{"run", kPlugin, "a.png", "--out-dir", "x", "--name", "out\\{name}"},
         "--name makes a file's name, not a path"},
        {{"run", kPlugin, "a.png", "--out-dir", "x", "--name", "{name}*"}, "--name '{name}*' holds a character"},
        {{"run", kPlugin, "a.png", "--out-dir", "x", "--name", "{stem}"}, "not '{stem}'"},
        {{"run", kPlugin, "a.png", "--out-dir", "x", "--name", ""}, "--name needs a template"},
        {{"run", kPlugin, "a.png", "b.png", "--name", "{name}"}, "--name goes with --out-dir"},
    };
    for (const auto& c : cases) {
        const KzhostOutcome outcome = RunKzhost(c.arguments);
        EXPECT_EQ(outcome.exitCode, 2u);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
}

}  // namespace
