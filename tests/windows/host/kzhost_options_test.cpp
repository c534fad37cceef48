// kzhost options through the real KZ_EDGE.dll: the settings dialog opens
// owned by a window of kzhost's own, saves what the user chose into the
// given folder, and the next kzhost run filters with it. Needs a display.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/settings_dialog.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

namespace {

TEST(KzhostOptions, DialogOwnedByTheHostSavesTheChoiceForTheNextRun) {
    ScratchFolder folder;
    const std::string plugin = ProgramFolder() + "KZ_EDGE.dll";
    KzhostProcess options({"options", plugin, "--settings-dir", folder.Path()});
    HWND dialog = WaitForDialog(options.processId());
    ASSERT_NE(dialog, nullptr) << "no dialog appeared";

    HWND owner = GetWindow(dialog, GW_OWNER);
    DWORD ownerProcess = 0;
    GetWindowThreadProcessId(owner, &ownerProcess);
    EXPECT_NE(owner, nullptr);
    EXPECT_EQ(ownerProcess, options.processId()) << "the dialog's owner is kzhost's window";

    // No settings file yet: the dialog shows the defaults, direction 1 and
    // grey. Choose direction 0 in colour.
    ASSERT_TRUE(Click(dialog, kDirectionZeroButton));
    ASSERT_TRUE(Click(dialog, kAchromaticBox));
    ASSERT_TRUE(Click(dialog, IDOK));
    const KzhostOutcome closed = options.Wait(30000);
    ASSERT_EQ(closed.exitCode, 0u) << closed.err;
    EXPECT_EQ(closed.out, "settings stored in " + folder.Path() + "kz_edge.dat\n");
    const std::string record = ReadText(folder / "kz_edge.dat");
    ASSERT_EQ(record.size(), 64u);
    EXPECT_EQ(record.substr(56), SettingsRecord(0, 0).substr(56));

    const RgbPicture source = FixturePicture();
    WriteBytes(folder / "in.png", EncodePicture(source, "png"));
    const KzhostOutcome run =
        RunKzhost({"run", plugin, folder / "in.png", folder / "out.png", "--settings-dir", folder.Path()});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(DecodePictureFile(folder / "out.png"), ExpectedContour(source, 0, false));
}

// The dialog's OK and kzhost settings write the same 64 bytes, and each
// reads what the other wrote.
TEST(KzhostSettingsDialog, TheDialogsFileAndKzhostSettingsAgree) {
    ScratchFolder dialogFolder;
    ScratchFolder commandFolder;
    const std::string plugin = ProgramFolder() + "KZ_EDGE.dll";
    KzhostProcess options({"options", plugin, "--settings-dir", dialogFolder.Path()});
    HWND dialog = WaitForDialog(options.processId());
    ASSERT_NE(dialog, nullptr) << "no dialog appeared";
    ASSERT_TRUE(Click(dialog, kDirectionZeroButton));
    ASSERT_TRUE(Click(dialog, IDOK));
    const KzhostOutcome stored0 = options.Wait(30000);
    ASSERT_EQ(stored0.exitCode, 0u) << stored0.err;
    EXPECT_EQ(stored0.out, "settings stored in " + dialogFolder.Path() + "kz_edge.dat\n");

    const KzhostOutcome printed = RunKzhost({"settings", "--settings-dir", dialogFolder.Path()});
    ASSERT_EQ(printed.exitCode, 0u) << printed.err;
    EXPECT_EQ(printed.out.rfind("direction 0 ", 0), 0u) << printed.out;
    EXPECT_NE(printed.out.find("\ngrey on\n"), std::string::npos) << printed.out;

    const KzhostOutcome stored =
        RunKzhost({"settings", "--settings-dir", commandFolder.Path(), "--direction", "0", "--grey", "on"});
    ASSERT_EQ(stored.exitCode, 0u) << stored.err;
    EXPECT_EQ(ReadBytes(commandFolder / "kz_edge.dat"), ReadBytes(dialogFolder / "kz_edge.dat"));

    // And the dialog opens with what kzhost settings stored: Cancel keeps it.
    ASSERT_EQ(RunKzhost({"settings", "--settings-dir", commandFolder.Path(), "--grey", "off"}).exitCode, 0u);
    KzhostProcess again({"options", plugin, "--settings-dir", commandFolder.Path()});
    dialog = WaitForDialog(again.processId());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kDirectionZeroButton), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kAchromaticBox), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    const std::vector<std::uint8_t> before = ReadBytes(commandFolder / "kz_edge.dat");
    ASSERT_TRUE(Click(dialog, IDCANCEL));
    // Cancel is told apart from OK, in words and by its exit status.
    const KzhostOutcome cancelled = again.Wait(30000);
    EXPECT_EQ(cancelled.exitCode, 3u) << cancelled.err;
    EXPECT_EQ(cancelled.out, "cancelled; settings left as they were (" + commandFolder.Path() + "kz_edge.dat)\n");
    EXPECT_EQ(ReadBytes(commandFolder / "kz_edge.dat"), before);
}

}  // namespace
