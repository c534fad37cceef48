// kzhost's JPEG decoding on Windows, as a user runs it: each kind of JPEG
// in tests/data/jpeg comes out as the contour of the pixels ImageMagick (on
// libjpeg) made of it, kept there as NAME.png; and damaged files are named.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

namespace {

std::string Plugin() { return ProgramFolder() + "KZ_EDGE.dll"; }

TEST(KzhostRunJpeg, EachKindGivesTheContourOfLibjpegsPixels) {
    ASSERT_NE(TestDataFolder(), "") << "KZ_TEST_DATA_DIR names tests/data";
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    for (const std::string name : {"444", "422", "420", "grey", "progressive", "cmyk"}) {
        SCOPED_TRACE(name);
        const RgbPicture reference = DecodePictureFile(TestDataFolder() + "jpeg/" + name + ".png");
        ASSERT_EQ(reference.width, 83);
        const std::string out = folder / (name + ".png");
        const KzhostOutcome outcome =
            RunKzhost({"run", Plugin(), TestDataFolder() + "jpeg/" + name + ".jpg", out, "--settings-dir", folder.Path()});
        ASSERT_EQ(outcome.exitCode, 0u) << outcome.err;
        EXPECT_EQ(DecodePictureFile(out), ExpectedContour(reference, 0, false));
    }
}

// In a batch after a sound picture (whose memory the next decode could
// show), each damaged file is named with its reason and written nowhere.
TEST(KzhostRunJpeg, DamagedFilesInABatchAreNamedAndNotWritten) {
    ASSERT_NE(TestDataFolder(), "") << "KZ_TEST_DATA_DIR names tests/data";
    ScratchFolder folder;
    WriteSettings(folder.Path(), 0, 0);
    const struct {
        const char* name;
        const char* reason;
    } damaged[] = {
        {"uncoded-component-baseline", "the JPEG picture data is damaged (no scan codes its colour component 2 of 3)"},
        {"uncoded-component-progressive", "the JPEG picture data is damaged (no scan codes its colour component 2 of 3)"},
        {"scan-cut-at-10-percent", "the JPEG picture data is damaged (a scan ends before its last block)"},
        {"scan-cut-at-50-percent", "the JPEG picture data is damaged (a scan ends before its last block)"},
        {"501-scans", "the JPEG file has more than 500 scans, more than any encoder makes (a damaged or hostile file)"},
    };
    std::vector<std::string> arguments = {"run", Plugin(), TestDataFolder() + "jpeg/444.jpg"};
    for (const auto& d : damaged) arguments.push_back(TestDataFolder() + "jpeg/" + d.name + ".jpg");
    for (const std::string& option : std::vector<std::string>{"--out-dir", folder / "out", "--settings-dir", folder.Path()}) {
        arguments.push_back(option);
    }
    const KzhostOutcome outcome = RunKzhost(arguments);
    EXPECT_EQ(outcome.exitCode, 1u);
    for (const auto& d : damaged) {
        EXPECT_NE(outcome.err.find(std::string(d.name) + ".jpg is not a picture that can be read (" + d.reason + ")"),
                  std::string::npos) << outcome.err;
    }
    EXPECT_EQ(NamesIn(folder / "out\\"), std::vector<std::string>{"444.png"});
}

}  // namespace
