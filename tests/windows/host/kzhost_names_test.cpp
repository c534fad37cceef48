// The names Windows users type and the files behind them: wildcards and
// folders as IN (cmd.exe and PowerShell pass "*.png" on unexpanded), an
// output reached under a second name (an 8.3 short name), read-only
// targets, and no --out-dir made for a batch refused before any work.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

namespace {

// Built by plain joining, so ProgramFolder() has to end in a separator. It goes to kzhost as an
// ordinary argument wherever a test uses the run command.
const std::string kPlugin = ProgramFolder() + "KZ_EDGE.dll";

// The names of the results that kzhost reports on stdout, in its order.
std::vector<std::string> ReportedOutputs(const std::string& out) {
    // Walks the text line by line and keeps what follows the last backslash of each line that
    // starts with "filtered ". A summary such as "2 of 3 pictures filtered" starts with a digit
    // and is passed over. With the last backslash at index 20 and the newline at 26, the name is
    // the 5 characters from index 21.
    std::vector<std::string> names;
    for (std::size_t line = 0; line < out.size(); line = out.find('\n', line) + 1) {
        const std::size_t end = out.find('\n', line);
        if (out.compare(line, 9, "filtered ") == 0) {
            // find_last_of searches backwards from the line's end, so it finds the last backslash
            // before the newline, not one in a later line.
            names.push_back(out.substr(out.find_last_of('\\', end) + 1, end - out.find_last_of('\\', end) - 1));
        }
        // Without this break, a last line with no newline would make the loop step compute npos +
        // 1, which is 0, and the scan would start over without end.
        if (end == std::string::npos) break;
    }
    return names;
}

// INVALID_FILE_ATTRIBUTES has all its bits set, the read-only bit among them, so a missing file
// would count as read-only if that value were not ruled out first.
bool IsReadOnly(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// A failed ASSERT_TRUE leaves this helper, not the test that called it; the failure is recorded
// and the caller goes on. The call sets the whole attribute set, so read-only replaces whatever
// attributes the file had.
void MakeReadOnly(const std::string& path) { ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY)); }

// One tree of pictures and decoys serves a table of IN arguments, with the out folder emptied and
// removed after each case. After the table come relative patterns, then a pattern used with a
// single OUT file.
TEST(KzhostNames, WildcardsAndFoldersAsIn) {
    ScratchFolder folder;
    // Direction 1 with grey off; the ExpectedContour(..., 1, false) further down has to use the
    // same pair.
    WriteSettings(folder.Path(), 1, 0);
    MakeFolder(folder / "shots");
    // Made out of order: the results come sorted by name, case aside.
    for (const char* name : {"p0010.png", "B.png", "p0002.png", "a.png", "p0001.png"}) {
        // The / binds tighter than the +, so folder / "shots\\" gives a path string first and the
        // name is appended to it.
        WriteBytes(folder / "shots\\" + name, EncodePicture(PatternPicture(6, 4), "png"));
    }
    // The upper-case extension shows that extensions match without regard to case: both the
    // pattern *.jpeg and the plain folder argument must find this file, and its result is named
    // c.png.
    WriteBytes(folder / "shots\\c.JPEG", EncodePicture(PatternPicture(6, 4), "jpg"));
    WriteBytes(folder / "shots\\d.bmp", EncodePicture(PatternPicture(6, 4), "bmp"));
    // A decoy for p000*.png: the name contains ".png" but goes on after it, so a match that
    // stopped short of the name's end would wrongly take it.
    WriteBytes(folder / "shots\\p0003.png.txt", std::string("notes"));
    WriteBytes(folder / "shots\\readme.txt", std::string("notes"));
    MakeFolder(folder / "shots\\p0004.png");  // a folder: never a match
    MakeFolder(folder / "shots\\deeper");
    WriteBytes(folder / "shots\\deeper\\e.png", EncodePicture(PatternPicture(6, 4), "png"));
    const std::string shots = folder / "shots\\";
    // The fixed names decide each row. p000*.png takes p0001 and p0002 but not p0010, whose fourth
    // digit place differs; p00?0.png takes p0010 alone. In the third row c.png comes last because
    // its pattern does, although it sorts before p. For ?.png, plain byte order would put B before
    // a.
    const struct {
        const char* name;
        std::vector<std::string> in;
        std::vector<std::string> outputs;
    } cases[] = {
        {"a star", {shots + "p000*.png"}, {"p0001.png", "p0002.png"}},
        {"a question mark", {shots + "p00?0.png"}, {"p0010.png"}},
        {"patterns in order, each sorted", {shots + "p*.png", shots + "*.jpeg"},
         {"p0001.png", "p0002.png", "p0010.png", "c.png"}},
        {"sorted without regard to case", {shots + "?.png"}, {"a.png", "B.png"}},
        {"a folder's pictures, not deeper", {folder / "shots"},
         {"a.png", "B.png", "c.png", "d.png", "p0001.png", "p0002.png", "p0010.png"}},
        {"a folder with its separator", {shots + "deeper\\"}, {"e.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = folder / "out";
        std::vector<std::string> arguments = {"run", kPlugin};
        arguments.insert(arguments.end(), c.in.begin(), c.in.end());
        arguments.insert(arguments.end(), {"--out-dir", out, "--settings-dir", folder.Path()});
        const KzhostOutcome outcome = RunKzhost(arguments);
        EXPECT_EQ(outcome.exitCode, 0u) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(ReportedOutputs(outcome.out), c.outputs) << outcome.out;
        // The first result stands for the rest, since the sources were all made from the same
        // picture. In these cases the first result never comes from c.JPEG, so lossy JPEG pixels
        // are not compared with exact ones.
        EXPECT_EQ(DecodePictureFile(out + "\\" + c.outputs[0]), ExpectedContour(PatternPicture(6, 4), 1, false));
        // RemoveDirectoryW takes an empty folder only, so the files go first. The next case uses
        // the same path and must not find results of this one.
        for (const std::string& name : NamesIn(out + "\\")) DeleteFileW(Wide(out + "\\" + name).c_str());
        RemoveDirectoryW(Wide(out).c_str());
    }

    // Relative patterns, as the README's batch example types them.
    const KzhostOutcome relative =
        RunKzhost({"run", kPlugin, "*.png", "*.jpeg", "--out-dir", "results", "--settings-dir", folder.Path()}, shots);
    // The second argument of RunKzhost is the folder the process starts in, so the patterns and
    // "results" are resolved inside shots. The c.png from *.jpeg again follows the whole *.png
    // group.
    EXPECT_EQ(relative.exitCode, 0u) << relative.err;
    EXPECT_EQ(ReportedOutputs(relative.out),
              (std::vector<std::string>{"a.png", "B.png", "p0001.png", "p0002.png", "p0010.png", "c.png"}));

    // Without --out-dir a pattern names one picture.
    const KzhostOutcome single = RunKzhost({"run", kPlugin, shots + "p*1.png", folder / "one.png"});
    // p*1.png fits p0001.png alone, as p0002 and p0010 end in other digits. This run names no
    // settings folder, so the test asks whether the file exists and leaves the pixels aside.
    EXPECT_EQ(single.exitCode, 0u) << single.err;
    EXPECT_TRUE(Exists(folder / "one.png"));
    const KzhostOutcome several = RunKzhost({"run", kPlugin, shots + "p*.png", folder / "two.png"});
    // The 3 in the message are p0001, p0002 and p0010. The folder p0004.png and the file
    // p0003.png.txt must not be counted.
    EXPECT_EQ(several.exitCode, 1u);
    EXPECT_NE(several.err.find("p*.png matches 3 files; several pictures go with --out-dir DIR"), std::string::npos)
        << several.err;
    EXPECT_FALSE(Exists(folder / "two.png"));
}

// A folder's files and a pattern's matches in Explorer's order, numbers as
// numbers; what a folder leaves out told in a line each: kzhost's earlier
// results counted, other files and subfolders named. A file named itself
// always goes.
TEST(KzhostNames, FoldersInExplorersOrderTellWhatTheyLeaveOut) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 1, 0);
    MakeFolder(folder / "shots");
    // Byte order would give Big1, big10, big2, while the expected order is 1, 2, 10. The last name
    // holds PNG data under a .bmp extension, and the pattern case below that takes it still has to
    // succeed.
    for (const char* name : {"big10.png", "big2.png", "Big1.png", "big1-contour.png", "big2-contour (2).bmp"}) {
        WriteBytes(folder / "shots\\" + name, EncodePicture(PatternPicture(6, 4), "png"));
    }
    for (const char* name : {"notes.txt", "b.tif", "c.webp"}) WriteBytes(folder / "shots\\" + name, std::string("x"));
    MakeFolder(folder / "shots\\sub");
    const std::string shots = folder / "shots";
    const std::string out = folder / "out";

    const KzhostOutcome listed = RunKzhost({"run", kPlugin, shots, "--out-dir", out, "--settings-dir", folder.Path()});
    EXPECT_EQ(listed.exitCode, 0u) << listed.err;
    EXPECT_EQ(ReportedOutputs(listed.out), (std::vector<std::string>{"Big1.png", "big2.png", "big10.png"}));
    // Compares everything before the first result, so the three lines must come in this order with
    // nothing else among them. The 2 earlier results are big1-contour.png and big2-contour
    // (2).bmp; the 3 other files are listed by name in sorted order.
    EXPECT_EQ(listed.out.substr(0, listed.out.find("filtered ")),
              shots + ": 2 of kzhost's earlier results left out (NAME-contour.png, NAME-contour (2).png ...)\n" +
                  shots + ": 3 of its files left out, not .png, .bmp, .jpg or .jpeg files: b.tif, c.webp, notes.txt\n" +
                  shots + ": 1 of its folders left out, not looked into: sub\n");

    // The pattern *.png passes over 1 earlier result, not 2, because the other one is a .bmp. A
    // pattern that spells out -contour takes both and says nothing about them.
    const struct {
        const char* name;
        std::vector<std::string> in;
        std::vector<std::string> outputs;
        const char* told;  // the line before the first result, "" for none
    } cases[] = {
        {"a pattern leaves out earlier results", {shots + "\\*.png"}, {"Big1.png", "big2.png", "big10.png"},
         "\\*.png: 1 of kzhost's earlier results left out"},
        {"a pattern that names them takes them", {shots + "\\*-contour*"}, {"big1-contour.png", "big2-contour (2).png"},
         ""},
        {"a file named itself", {shots + "\\big1-contour.png"}, {"big1-contour.png"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"run", kPlugin};
        arguments.insert(arguments.end(), c.in.begin(), c.in.end());
        // The same out folder as in the run above, already holding Big1.png, big2.png and
        // big10.png. The first case must report those same names again, so existing results are
        // written over, not given new names.
        arguments.insert(arguments.end(), {"--out-dir", out});
        const KzhostOutcome outcome = RunKzhost(arguments);
        EXPECT_EQ(outcome.exitCode, 0u) << outcome.err;
        EXPECT_EQ(ReportedOutputs(outcome.out), c.outputs) << outcome.out;
        const std::string before = outcome.out.substr(0, outcome.out.find("filtered "));
        // An empty told demands that the output start directly with a result. The search below
        // cannot show that, because an empty string is found in any text.
        EXPECT_EQ(before.empty(), *c.told == '\0') << before;
        EXPECT_NE(before.find(c.told), std::string::npos) << before;
    }
}

// Refused whole before any picture is read: no --out-dir appears.
TEST(KzhostNames, ABatchRefusedBeforeAnyWorkMakesNoFolder) {
    ScratchFolder folder;
    WriteBytes(folder / "a.png", EncodePicture(FixturePicture(), "png"));
    // The first two rows put a good picture ahead of the bad name. It must not be filtered either,
    // which the empty stdout below confirms.
    const struct {
        const char* name;
        std::vector<std::string> in;
        const char* message;
    } cases[] = {
        {"a device name", {folder / "a.png", "NUL.png"}, "'NUL.png' is a reserved device name on Windows"},
        {"a stream part", {folder / "a.png", folder / "a.png:evil.png"}, "'a.png:evil.png' names a stream inside a file"},
        {"a wildcard in a folder's part", {folder / "e*\\notes.png"}, "wildcards ('*', '?') are taken in the last part"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments = {"run", kPlugin};
        arguments.insert(arguments.end(), c.in.begin(), c.in.end());
        // Two levels that do not exist yet. The check at the end looks for the upper one, "made",
        // so a run that created just part of the path fails too.
        arguments.insert(arguments.end(), {"--out-dir", folder / "made\\here"});
        const KzhostOutcome outcome = RunKzhost(arguments);
        EXPECT_EQ(outcome.exitCode, 1u);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        // The first newline is the last character, so there is exactly one line. On empty text
        // both sides would be npos and agree; the message check above rules that case out.
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(Exists(folder / "made")) << "the batch made its --out-dir";
    }
}

// A result whose name the file system cannot take fails its picture
// alone, with the reason, the others done: dropped beside the picture
// ("-contour.png" makes a legal 250-character name 258 long) or in an
// --out-dir (a 255-character name without extension gains ".png").
TEST(KzhostNames, AResultThatCannotBeNamedFailsItsPictureAlone) {
    // The lengths are chosen around the 255-character limit for one part of a name. Dropped: 246 +
    // 4 = 250 is legal for the source, but 246 + 12 for "-contour.png" is 258. In an --out-dir:
    // 255 is just legal, and ".png" makes it 259.
    const struct {
        const char* name;
        std::string longName;
        bool dropped;
        const char* message;
        std::vector<std::string> results;  // beside the pictures, or in the --out-dir
    } cases[] = {
        {"dropped", std::string(246, 'p') + ".png", true, "a part of the name is 258 characters long",
         {"a-contour.png", "a.png", "b-contour.png", "b.png", std::string(246, 'p') + ".png"}},
        {"in an --out-dir", std::string(255, 'n'), false, "a part of the name is 259 characters long",
         {"a.png", "b.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        MakeFolder(folder / "pics");
        // The long name stands between a.png and b.png, here and in the arguments, so b.png shows
        // that the batch goes on after the failure.
        for (const std::string& name : {std::string("a.png"), c.longName, std::string("b.png")}) {
            WriteBytes(folder / ("pics\\" + name), EncodePicture(FixturePicture(), "png"));
        }
        std::vector<std::string> arguments = {folder / "pics\\a.png", folder / ("pics\\" + c.longName),
                                              folder / "pics\\b.png"};
        const std::string out = folder / "out";
        // Dropped pictures are passed as bare paths, with neither a command nor a plugin. The
        // other case puts "run" and the plugin in front and the --out-dir behind.
        if (!c.dropped) {
            arguments.insert(arguments.begin(), {"run", kPlugin});
            arguments.insert(arguments.end(), {"--out-dir", out});
        }
        const KzhostOutcome outcome = RunKzhost(arguments);
        EXPECT_EQ(outcome.exitCode, 1u);
        const std::string resultFolder = c.dropped ? folder / "pics\\" : out + "\\";
        // rfind with position 0 can match at the very start only, so this tests for a prefix:
        // stderr must open with these words and the folder the result was meant for.
        EXPECT_EQ(outcome.err.rfind("kzhost: cannot write " + resultFolder, 0), 0u) << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
        // The summary names a folder only when there is an --out-dir: "2 of 3 pictures filtered, 1
        // failed" against "2 of 3 pictures filtered into OUT, 1 failed".
        EXPECT_NE(outcome.out.find(std::string("2 of 3 pictures filtered") + (c.dropped ? "" : " into " + out) +
                                   ", 1 failed\n"),
                  std::string::npos)
            << outcome.out;
        // The complete listing is compared, so a partly written or temporary file left behind by
        // the failed picture would show up as well.
        EXPECT_EQ(NamesIn(resultFolder), c.results);
    }
}

// A folder named to make or write into (--out-dir, --settings-dir) that
// Windows cannot give that name, or that lies below a file, is refused
// before anything is made: nothing appears beside the picture.
TEST(KzhostNames, AFolderThatCannotBeOneIsRefusedBeforeAnythingIsMade) {
    // Device names are tried in the middle of a path, with an extension and in lower case. In the
    // rows that begin with sub, that first folder would itself be legal, yet it must not be made
    // before the rest of the path has been checked.
    const struct {
        const char* folder;
        const char* message;
    } names[] = {
        {"cfg ", "'cfg ' ends in a space, which Windows drops from a name"},
        {"cfg.", "'cfg.' ends in a dot, which Windows drops from a name"},
        {"sub\\CON\\x", "'CON' is a reserved device name on Windows"},
        {"sub\\aux.txt\\x", "'aux.txt' is a reserved device name on Windows"},
        {"sub\\lpt3", "'lpt3' is a reserved device name on Windows"},
        {"pic.png\\sub", "pic.png is a file, so no folder can be made in it"},
    };
    // The folder's name goes between before and after to form the command line. Each of the 3 uses
    // meets each of the 6 names, which makes 18 runs.
    const struct {
        const char* name;
        std::vector<std::string> before, after;  // around the folder
    } uses[] = {
        {"--out-dir", {"run", kPlugin, "pic.png", "--out-dir"}, {}},
        {"--settings-dir to store in", {"settings", "--settings-dir"}, {"--direction", "1"}},
        {"--settings-dir to run with", {"run", kPlugin, "pic.png", "out.png", "--settings-dir"}, {}},
    };
    // One folder serves all the runs as their starting folder, so the relative names resolve here.
    // The listing is checked after each run, so the trace names the first combination that left
    // something behind.
    ScratchFolder folder;
    WriteBytes(folder / "pic.png", EncodePicture(FixturePicture(), "png"));
    for (const auto& use : uses) {
        for (const auto& name : names) {
            SCOPED_TRACE(std::string(use.name) + " \"" + name.folder + "\"");
            std::vector<std::string> arguments = use.before;
            arguments.push_back(name.folder);
            arguments.insert(arguments.end(), use.after.begin(), use.after.end());
            const KzhostOutcome outcome = RunKzhost(arguments, folder.Path());
            EXPECT_EQ(outcome.exitCode, 1u);
            EXPECT_NE(outcome.err.find(std::string("cannot use ") + name.folder + " as "), std::string::npos)
                << outcome.err;
            EXPECT_NE(outcome.err.find(name.message), std::string::npos) << outcome.err;
            EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
            EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"pic.png"}) << "something was made";
        }
    }
}

// An argument that names no picture fails as a missing file does: one
// failed picture of the batch, the others done.
TEST(KzhostNames, AnArgumentThatNamesNoPictureIsOneFailedPictureOfTheBatch) {
    // Grey is on here, unlike in the tests above, hence the true in the ExpectedContour calls
    // below.
    ScratchFolder folder;
    WriteSettings(folder.Path(), 1, 1);
    const RgbPicture a = FixturePicture();
    const RgbPicture b = PatternPicture(6, 5);
    WriteBytes(folder / "a.png", EncodePicture(a, "png"));
    WriteBytes(folder / "b.bmp", EncodePicture(b, "bmp"));
    // The folder is not truly empty: it holds a text file, so the message has to come from finding
    // no picture in it.
    MakeFolder(folder / "empty");
    WriteBytes(folder / "empty\\notes.txt", std::string("no picture"));
    // These arguments are well formed but lead to no picture, so they cost one place in the batch.
    // The malformed names in ABatchRefusedBeforeAnyWorkMakesNoFolder stop the whole batch instead.
    const struct {
        const char* name;
        std::string argument;
        const char* message;
    } cases[] = {
        {"a pattern that matches nothing", folder / "p000*.png", "kzhost: no file matches " },
        {"a folder without pictures", folder / "empty", " holds no .png, .bmp, .jpg or .jpeg file"},
        {"a missing file", folder / "missing.png", "missing.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new output folder for each case, so the listing below shows this run's results alone.
        // The bad argument stands between the two good ones, and b.png proves that the run
        // continued past it.
        ScratchFolder out;
        const KzhostOutcome outcome = RunKzhost({"run", kPlugin, folder / "a.png", c.argument, folder / "b.bmp",
                                                 "--out-dir", out / "made", "--settings-dir", folder.Path()});
        EXPECT_EQ(outcome.exitCode, 1u);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
        EXPECT_NE(outcome.out.find("2 of 3 pictures filtered into " + out / "made" + ", 1 failed\n"), std::string::npos)
            << outcome.out;
        EXPECT_EQ(NamesIn(out / "made\\"), (std::vector<std::string>{"a.png", "b.png"}));
        EXPECT_EQ(DecodePictureFile(out / "made\\a.png"), ExpectedContour(a, 1, true));
        EXPECT_EQ(DecodePictureFile(out / "made\\b.png"), ExpectedContour(b, 1, true));
    }
    // One picture named: the run fails as before.
    const KzhostOutcome alone = RunKzhost({"run", kPlugin, folder / "p000*.png", folder / "out.png"});
    // With a single IN and OUT there is no batch to go on with, so the same kind of pattern ends
    // the run with status 1.
    EXPECT_EQ(alone.exitCode, 1u);
    EXPECT_NE(alone.err.find("no file matches "), std::string::npos) << alone.err;
}

// The first result of a batch gets the 8.3 short name LONG~K23.PNG (or
// another, as the file system makes it); a second picture whose result is
// named that must not replace it.
TEST(KzhostNames, AnOutputReachedUnderItsShortNameKeepsTheEarlierResult) {
    ScratchFolder folder;
    WriteSettings(folder.Path(), 1, 0);
    const std::string out = folder / "out";
    MakeFolder(out);
    // Learn the short name the first result will get, then leave the folder empty.
    const std::string first = out + "\\longfilename_picture.png";
    // A short name exists only once the file does, so a probe is written under the result's future
    // name and its short name is read back before the probe is deleted.
    WriteBytes(first, std::string("probe"));
    wchar_t shortPath[MAX_PATH] = {};
    const DWORD length = GetShortPathNameW(Wide(first).c_str(), shortPath, MAX_PATH);
    DeleteFileW(Wide(first).c_str());
    const std::string shortPathText = Narrow(std::wstring(shortPath, length));
    const std::string shortName = shortPathText.substr(shortPathText.find_last_of('\\') + 1);
    // Where the volume makes no short names, GetShortPathNameW gives the long name back, and there
    // is no second name to test. A length of 0 means that the call failed.
    if (length == 0 || shortName == "longfilename_picture.png") GTEST_SKIP() << "no short names on this file system";
    // For LONG~K23.PNG the stem is LONG~K23. An input called LONG~K23.png then yields a result of
    // that name in out, which Windows, ignoring case, resolves to the first result.
    const std::string shortStem = shortName.substr(0, shortName.find('.'));

    const RgbPicture a = FixturePicture();
    const RgbPicture b = PatternPicture(9, 4);
    // The inputs need separate folders: side by side, the second input's name could itself be the
    // short name of the first, and both would be one file.
    MakeFolder(folder / "A");
    MakeFolder(folder / "B");
    WriteBytes(folder / "A\\longfilename_picture.png", EncodePicture(a, "png"));
    WriteBytes(folder / "B\\" + shortStem + ".png", EncodePicture(b, "png"));
    const KzhostOutcome outcome = RunKzhost({"run", kPlugin, folder / "A\\longfilename_picture.png",
                                             folder / "B\\" + shortStem + ".png", "--out-dir", out,
                                             "--settings-dir", folder.Path()});
    EXPECT_EQ(outcome.exitCode, 1u) << outcome.out;
    // The message must give the long path under which the first result was written, not the short
    // name that the second picture asked for.
    EXPECT_NE(outcome.err.find("is the file written as " + first + " earlier in this batch; that result is kept"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.out.find("1 of 2 pictures filtered into " + out + ", 1 failed\n"), std::string::npos)
        << outcome.out;
    // One file under its long name, holding a's contour: the second picture neither replaced the
    // first result nor added a file of its own.
    EXPECT_EQ(NamesIn(out + "\\"), std::vector<std::string>{"longfilename_picture.png"});
    EXPECT_EQ(DecodePictureFile(first), ExpectedContour(a, 1, false)) << "the first result was replaced";
}

// The three kinds of file that kzhost writes, a named OUT, a batch's result and the settings file,
// each meet an existing read-only file and must fail with the same message.
TEST(KzhostNames, ReadOnlyTargetsAreLeftAsTheyAre) {
    ScratchFolder folder;
    WriteBytes(folder / "in.png", EncodePicture(FixturePicture(), "png"));
    WriteBytes(folder / "kept.png", std::string("an older result, marked read-only"));
    MakeReadOnly(folder / "kept.png");
    MakeFolder(folder / "batch");
    WriteBytes(folder / "batch\\in.png", std::string("an older result, marked read-only"));
    MakeReadOnly(folder / "batch\\in.png");
    MakeFolder(folder / "settings");
    // Stored with grey off, so the "--grey on" below asks for a real change and the refusal is not
    // just a case of nothing to write.
    WriteSettings(folder / "settings\\", 0, 0);
    MakeReadOnly(folder / "settings\\kz_edge.dat");
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::string target;
    } cases[] = {
        {"OUT", {"run", kPlugin, folder / "in.png", folder / "kept.png"}, folder / "kept.png"},
        {"a batch's result", {"run", kPlugin, folder / "in.png", "--out-dir", folder / "batch"}, folder / "batch\\in.png"},
        {"the settings file", {"settings", kPlugin, "--settings-dir", folder / "settings", "--grey", "on"},
         folder / "settings\\kz_edge.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> before = ReadBytes(c.target);
        const KzhostOutcome outcome = RunKzhost(c.arguments);
        EXPECT_EQ(outcome.exitCode, 1u);
        EXPECT_NE(outcome.err.find("cannot write " + c.target + ": the file is read-only; it is left as it is"),
                  std::string::npos)
            << outcome.err;
        // Unchanged bytes rule out a write that clears the attribute and sets it again afterwards;
        // the attribute check catches one that lifts it and leaves it off.
        EXPECT_EQ(ReadBytes(c.target), before);
        EXPECT_TRUE(IsReadOnly(c.target));
    }
    // Both listings are complete, so a temporary file or a result saved under another name beside
    // the read-only one would fail here.
    EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"batch", "in.png", "kept.png", "settings"}));
    EXPECT_EQ(NamesIn(folder / "batch\\"), std::vector<std::string>{"in.png"});
}

}  // namespace
