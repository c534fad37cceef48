// kzhost.exe as Explorer starts it: pictures dropped on it (their full
// paths, no command word), run through the KZ_EDGE.dll beside it with the
// settings stored there, each result beside its picture under a new name.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

namespace {

// kzhost.exe and KZ_EDGE.dll in a folder of their own, with the settings
// file beside them: direction 0, colour, not the plug-in's defaults.
std::string PrivateKzhost(const ScratchFolder& folder) {
    MakeFolder(folder / "prog");
    CopyInto(ProgramFolder() + "kzhost.exe", folder / "prog\\kzhost.exe");
    CopyInto(ProgramFolder() + "KZ_EDGE.dll", folder / "prog\\KZ_EDGE.dll");
    WriteSettings(folder / "prog\\", 0, 0);
    return folder / "prog\\kzhost.exe";
}

KzhostOutcome Drop(const std::string& kzhost, const std::vector<std::string>& paths,
                   const std::string& workingFolder = "") {
    return KzhostProcess(paths, workingFolder, kzhost).Wait();
}

TEST(KzhostDrop, DroppedPicturesAreFilteredBesideThemUnderNewNames) {
    ScratchFolder folder;
    const std::string kzhost = PrivateKzhost(folder);
    MakeFolder(folder / "pics");
    const std::string photo = "\xE5\x86\x99\xE7\x9C\x9F";  // 写真
    const RgbPicture a = FixturePicture();
    const RgbPicture b = PatternPicture(9, 7);
    WriteBytes(folder / "pics\\red circle.png", EncodePicture(a, "png"));
    WriteBytes(folder / ("pics\\" + photo + ".bmp"), EncodePicture(b, "bmp"));
    WriteBytes(folder / "pics\\shot.jpg", EncodePicture(a, "jpg"));
    WriteBytes(folder / ("pics\\" + photo + "-contour.png"), std::string("an earlier file"));
    WriteBytes(folder / "pics\\notes.txt", std::string("not a picture\n"));

    const KzhostOutcome outcome =
        Drop(kzhost, {folder / "pics\\red circle.png", folder / "pics\\notes.txt", folder / ("pics\\" + photo + ".bmp"),
                      folder / "pics\\shot.jpg", folder / "pics\\red circle.png"});
    EXPECT_EQ(outcome.exitCode, 1u) << "one dropped file failed";
    EXPECT_NE(outcome.err.find("notes.txt is not a picture that can be read"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
    EXPECT_NE(outcome.out.find("4 of 5 pictures filtered, 1 failed\n"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.out.find("Press any key"), std::string::npos) << "no window of its own: no wait";

    EXPECT_EQ(NamesIn(folder / "pics\\"),
              (std::vector<std::string>{"notes.txt", "red circle-contour (2).png", "red circle-contour.png",
                                        "red circle.png", "shot-contour.png", "shot.jpg", photo + "-contour (2).png",
                                        photo + "-contour.png", photo + ".bmp"}));
    EXPECT_EQ(ReadText(folder / ("pics\\" + photo + "-contour.png")), "an earlier file") << "an existing file replaced";
    // The settings beside kzhost.exe: direction 0, colour.
    EXPECT_EQ(DecodePictureFile(folder / "pics\\red circle-contour.png"), ExpectedContour(a, 0, false));
    EXPECT_EQ(DecodePictureFile(folder / "pics\\red circle-contour (2).png"), ExpectedContour(a, 0, false));
    EXPECT_EQ(DecodePictureFile(folder / ("pics\\" + photo + "-contour (2).png")), ExpectedContour(b, 0, false));
    EXPECT_EQ(ReadText(folder / "pics\\shot-contour.png").substr(0, 4), "\x89PNG") << "a JPEG's result is a PNG";

    // Dropped again: new names again, nothing replaced.
    const KzhostOutcome again = Drop(kzhost, {folder / "pics\\red circle.png"});
    EXPECT_EQ(again.exitCode, 0u) << again.err;
    EXPECT_NE(again.out.find("red circle-contour (3).png"), std::string::npos) << again.out;
    EXPECT_TRUE(Exists(folder / "pics\\red circle-contour (3).png"));
}

TEST(KzhostDrop, ADroppedFolderStandsForThePicturesInIt) {
    ScratchFolder folder;
    const std::string kzhost = PrivateKzhost(folder);
    MakeFolder(folder / "shots");
    MakeFolder(folder / "shots\\inner");
    const RgbPicture a = PatternPicture(5, 6);
    WriteBytes(folder / "shots\\a.png", EncodePicture(a, "png"));
    WriteBytes(folder / "shots\\inner\\deep.png", EncodePicture(a, "png"));
    const KzhostOutcome outcome = Drop(kzhost, {folder / "shots"});
    EXPECT_EQ(outcome.exitCode, 0u) << outcome.err;
    EXPECT_EQ(NamesIn(folder / "shots\\"), (std::vector<std::string>{"a-contour.png", "a.png", "inner"}));
    EXPECT_EQ(DecodePictureFile(folder / "shots\\a-contour.png"), ExpectedContour(a, 0, false));
    EXPECT_EQ(NamesIn(folder / "shots\\inner\\"), (std::vector<std::string>{"deep.png"})) << "subfolders are not entered";
}

// A folder dropped again leaves out the results of the first drop; two
// pictures of one stem give results that name their sources.
TEST(KzhostDrop, AFolderDroppedAgainLeavesOutItsEarlierResults) {
    ScratchFolder folder;
    const std::string kzhost = PrivateKzhost(folder);
    MakeFolder(folder / "pics");
    const RgbPicture png = PatternPicture(5, 6);
    WriteBytes(folder / "pics\\photo.png", EncodePicture(png, "png"));
    WriteBytes(folder / "pics\\scan.png", EncodePicture(png, "png"));
    WriteBytes(folder / "pics\\scan.jpg", EncodePicture(png, "jpg"));

    const KzhostOutcome first = Drop(kzhost, {folder / "pics"});
    EXPECT_EQ(first.exitCode, 0u) << first.err;
    EXPECT_EQ(NamesIn(folder / "pics\\"),
              (std::vector<std::string>{"photo-contour.png", "photo.png", "scan.jpg", "scan.jpg-contour.png",
                                        "scan.png", "scan.png-contour.png"}));
    EXPECT_EQ(DecodePictureFile(folder / "pics\\scan.png-contour.png"), ExpectedContour(png, 0, false));

    const KzhostOutcome again = Drop(kzhost, {folder / "pics"});
    EXPECT_EQ(again.exitCode, 0u) << again.err;
    EXPECT_NE(again.out.find(folder / "pics" + ": 3 of kzhost's earlier results left out"), std::string::npos)
        << again.out;
    EXPECT_NE(again.out.find("3 of 3 pictures filtered, 0 failed\n"), std::string::npos) << again.out;
    EXPECT_EQ(NamesIn(folder / "pics\\"),
              (std::vector<std::string>{"photo-contour (2).png", "photo-contour.png", "photo.png", "scan.jpg",
                                        "scan.jpg-contour (2).png", "scan.jpg-contour.png", "scan.png",
                                        "scan.png-contour (2).png", "scan.png-contour.png"}));

    // One of them alone keeps the usual name.
    const KzhostOutcome alone = Drop(kzhost, {folder / "pics\\scan.jpg"});
    EXPECT_EQ(alone.exitCode, 0u) << alone.err;
    EXPECT_TRUE(Exists(folder / "pics\\scan-contour.png"));
}

// A dropped folder whose name ends in a dot: the system reads it as the
// folder without the dot, whose pictures would get results in a folder
// other than the one dropped. It fails alone, its pictures unread.
TEST(KzhostDrop, ADroppedFolderThatCannotTakeResultsFailsAlone) {
    ScratchFolder folder;
    const std::string kzhost = PrivateKzhost(folder);
    MakeFolder(folder / "shots");
    MakeFolder(folder / "shots.");
    WriteBytes(folder / "shots\\a.png", EncodePicture(PatternPicture(5, 6), "png"));
    WriteBytes(folder / "b.png", EncodePicture(PatternPicture(5, 6), "png"));
    const KzhostOutcome outcome = Drop(kzhost, {folder / "shots.", folder / "b.png"});
    EXPECT_EQ(outcome.exitCode, 1u);
    EXPECT_EQ(outcome.err, "kzhost: cannot use " + (folder / "shots.") +
                               " as a folder for results: 'shots.' ends in a dot, which Windows drops from a name: "
                               "no file or folder can be made so\n");
    EXPECT_NE(outcome.out.find("1 of 2 pictures filtered, 1 failed\n"), std::string::npos) << outcome.out;
    EXPECT_EQ(NamesIn(folder / "shots\\"), std::vector<std::string>{"a.png"});
    EXPECT_TRUE(Exists(folder / "b-contour.png"));
}

// The drop form applies only when every argument names something that
// exists, none is an option, and the first is no command word.
TEST(KzhostDrop, OnlyExistingNamesWithoutACommandWordAreADrop) {
    ScratchFolder folder;
    const std::string kzhost = PrivateKzhost(folder);
    WriteBytes(folder / "a.png", EncodePicture(FixturePicture(), "png"));
    WriteBytes(folder / "run", EncodePicture(FixturePicture(), "png"));
    WriteBytes(folder / "Settings", EncodePicture(FixturePicture(), "png"));
    const std::vector<std::string> before = NamesIn(folder.Path());
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        DWORD exitCode;
        const char* part;  // in stderr, or in stdout for exit status 0
    } cases[] = {
        {"a missing file among them", {folder / "a.png", folder / "missing.png"}, 2, "unknown command '"},
        {"an option among them", {folder / "a.png", "--threads", "2"}, 2, "unknown command '"},
        {"a command word that is a file", {"run", "a.png"}, 2, "'run' takes 2 arguments, IN and OUT, not 1:"},
        {"a command word in another case", {"Settings"}, 0, "direction 0 ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KzhostOutcome outcome = Drop(kzhost, c.arguments, folder.Path());
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
        EXPECT_NE((c.exitCode == 0 ? outcome.out : outcome.err).find(c.part), std::string::npos)
            << outcome.out << outcome.err;
        EXPECT_EQ(NamesIn(folder.Path()), before);
    }
}

// Double-clicked: a short help that says how, and no wait when the output
// is read by another program.
TEST(KzhostDrop, WithoutArgumentsItSaysHowToUseIt) {
    const KzhostOutcome outcome = RunKzhost({});
    EXPECT_EQ(outcome.exitCode, 2u);
    EXPECT_NE(outcome.out.find("Drop pictures"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("kzhost --help"), std::string::npos) << outcome.out;
    EXPECT_EQ(outcome.err, "");
    std::size_t start = 0;
    for (std::size_t end; (end = outcome.out.find('\n', start)) != std::string::npos; start = end + 1) {
        EXPECT_LT(end - start, 80u) << outcome.out.substr(start, end - start);
    }
}

}  // namespace
