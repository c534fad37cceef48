// kzhost.exe double-clicked: Explorer starts it with no argument on a
// console window of its own. The window shows how to use it and offers S
// for the settings dialog of the KZ_EDGE.dll beside it; any other key
// closes it. Run under a Japanese UI language and an English one; needs a
// display for the dialog.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/own_console_window.h"
#include "windows/host/settings_dialog.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

namespace {

struct Words {
    const wchar_t* english;
    const wchar_t* japanese;
};
// The beginnings of kzhost's lines, which start a row of the screen (a
// Japanese line further on may be wrapped with a cell left blank).
const Words kStartText = {L"Drop pictures (PNG, BMP, JPEG)", L"エクスプローラーで、画像（PNG、BMP、JPEG）"};
const Words kSettingsKey = {L"Press S to change the settings, any other key to close",
                            L"S キーを押すと設定を変更できます。"};
const Words kCloseWindow = {L"Press any key to close this window.", L"何かキーを押すと"};
const Words kStored = {L"settings stored in ", L"設定を "};
const Words kCancelled = {L"cancelled; settings left as they were (", L"キャンセルしました。設定はそのままです（"};
const Words kNoPlugin = {L"kzhost: no plug-in given, and there is no KZ_EDGE.dll beside kzhost.exe",
                         L"kzhost: プラグインが指定されておらず、kzhost.exe と同じ"};

std::wstring Say(const Words& words) {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? words.japanese : words.english;
}

// kzhost.exe in a folder of its own, with KZ_EDGE.dll beside it or not.
std::string PrivateKzhost(const ScratchFolder& folder, bool withPlugin) {
    MakeFolder(folder / "prog");
    CopyInto(ProgramFolder() + "kzhost.exe", folder / "prog\\kzhost.exe");
    if (withPlugin) CopyInto(ProgramFolder() + "KZ_EDGE.dll", folder / "prog\\KZ_EDGE.dll");
    return folder / "prog\\kzhost.exe";
}

// kzhost.exe double-clicked, the test attached to its window once it shows
// `awaited` and waits. kzhost looks at its console as it starts: the test
// attached before that is a second process there, and kzhost offers
// nothing and ends; it is then started again, the test attaching later.
class DoubleClicked {
public:
    DoubleClicked(const std::string& kzhost, HANDLE explorer, const std::wstring& awaited) {
        FreeConsole();  // this test program leaves its own console, if it has one, for good
        for (DWORD pause = 500; pause <= 8000 && !ready_; pause *= 2) {
            Abandon();
            process_ = StartOnANewConsole(QuoteArgument(kzhost), explorer);
            if (process_.hProcess == nullptr) return;
            Sleep(pause);
            attached_ = AttachConsole(process_.dwProcessId) != 0;
            ready_ = attached_ && WaitForText(awaited);
        }
    }
    ~DoubleClicked() { Abandon(); }
    DoubleClicked(const DoubleClicked&) = delete;
    DoubleClicked& operator=(const DoubleClicked&) = delete;

    bool ready() const { return ready_; }
    DWORD processId() const { return process_.dwProcessId; }
    std::wstring Screen() const { return attached_ ? ScreenText() : std::wstring(); }
    // Whether the window shows `text` while kzhost still runs (up to a minute).
    bool WaitForText(const std::wstring& text) const {
        for (int i = 0; attached_ && i < 600; ++i) {
            if (Screen().find(text) != std::wstring::npos) return WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT;
            if (WaitForSingleObject(process_.hProcess, 100) == WAIT_OBJECT_0) return false;
        }
        return false;
    }
    void Press(WORD key = VK_SPACE, wchar_t character = L' ') const { PressKey(key, character); }
    // kzhost's exit status once it has ended by itself (0xDEAD: it did not).
    DWORD Finish() {
        Detach();
        const DWORD status = EndedByItself(process_);
        process_ = {};
        return status;
    }

private:
    void Detach() {
        if (attached_) FreeConsole();
        attached_ = false;
    }
    void Abandon() {
        Detach();
        if (process_.hProcess == nullptr) return;
        TerminateProcess(process_.hProcess, 0xDEAD);
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
        process_ = {};
    }

    PROCESS_INFORMATION process_ = {};
    bool attached_ = false;
    bool ready_ = false;
};

TEST(KzhostStartWindow, TheSettingsKeyOpensTheDialogAndOkStoresTheChoice) {
    ScratchFolder folder;
    const std::string kzhost = PrivateKzhost(folder, true);
    StandInExplorer explorer(folder);
    DoubleClicked window(kzhost, explorer.process(), Say(kSettingsKey));
    ASSERT_TRUE(window.ready()) << Narrow(window.Screen());
    EXPECT_NE(window.Screen().find(Say(kStartText)), std::wstring::npos) << Narrow(window.Screen());
    window.Press('S', L's');
    const HWND dialog = WaitForDialog(window.processId());
    ASSERT_NE(dialog, nullptr) << "no dialog appeared";
    // No settings file yet: the defaults, direction 1 and grey. Chosen:
    // direction 0 in colour.
    ASSERT_TRUE(Click(dialog, kDirectionZeroButton));
    ASSERT_TRUE(Click(dialog, kAchromaticBox));
    ASSERT_TRUE(Click(dialog, IDOK));
    ASSERT_TRUE(window.WaitForText(Say(kCloseWindow))) << Narrow(window.Screen());
    const std::wstring screen = window.Screen();
    EXPECT_NE(screen.find(Say(kStored)), std::wstring::npos) << Narrow(screen);
    EXPECT_NE(screen.find(L"\\prog\\kz_edge.dat"), std::wstring::npos) << Narrow(screen);
    window.Press();
    EXPECT_EQ(window.Finish(), 0u);
    const std::string record = ReadText(folder / "prog\\kz_edge.dat");
    ASSERT_EQ(record.size(), 64u);
    EXPECT_EQ(record.substr(56), SettingsRecord(0, 0).substr(56));

    // A picture dropped next filters with the choice.
    const RgbPicture source = FixturePicture();
    WriteBytes(folder / "a.png", EncodePicture(source, "png"));
    const KzhostOutcome dropped = KzhostProcess({folder / "a.png"}, "", kzhost).Wait();
    ASSERT_EQ(dropped.exitCode, 0u) << dropped.err;
    EXPECT_EQ(DecodePictureFile(folder / "a-contour.png"), ExpectedContour(source, 0, false));
}

// Shift held for a capital S is not the key that closes the window.
TEST(KzhostStartWindow, CancelLeavesTheSettingsFileAsItWas) {
    ScratchFolder folder;
    const std::string kzhost = PrivateKzhost(folder, true);
    WriteSettings(folder / "prog\\", 0, 0);
    const std::vector<std::uint8_t> before = ReadBytes(folder / "prog\\kz_edge.dat");
    StandInExplorer explorer(folder);
    DoubleClicked window(kzhost, explorer.process(), Say(kSettingsKey));
    ASSERT_TRUE(window.ready()) << Narrow(window.Screen());
    window.Press(VK_SHIFT, 0);
    window.Press('S', L'S');
    const HWND dialog = WaitForDialog(window.processId());
    ASSERT_NE(dialog, nullptr) << "no dialog appeared";
    EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kDirectionZeroButton), BM_GETCHECK, 0, 0), BST_CHECKED)
        << "the dialog opens with the stored settings";
    ASSERT_TRUE(Click(dialog, kDirectionZeroButton + 1));
    ASSERT_TRUE(Click(dialog, IDCANCEL));
    ASSERT_TRUE(window.WaitForText(Say(kCloseWindow))) << Narrow(window.Screen());
    EXPECT_NE(window.Screen().find(Say(kCancelled)), std::wstring::npos) << Narrow(window.Screen());
    window.Press();
    EXPECT_EQ(window.Finish(), 3u);
    EXPECT_EQ(ReadBytes(folder / "prog\\kz_edge.dat"), before);
}

// Any other key closes the window at once: no dialog, no second wait (a
// kzhost that waits still runs a minute later).
TEST(KzhostStartWindow, AnyOtherKeyClosesTheWindow) {
    const struct {
        const char* name;
        WORD key;
        wchar_t character;
    } cases[] = {{"space", VK_SPACE, L' '}, {"D", 'D', L'd'}, {"Enter", VK_RETURN, L'\r'}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string kzhost = PrivateKzhost(folder, true);
        StandInExplorer explorer(folder);
        DoubleClicked window(kzhost, explorer.process(), Say(kSettingsKey));
        ASSERT_TRUE(window.ready()) << Narrow(window.Screen());
        window.Press(c.key, c.character);
        EXPECT_EQ(window.Finish(), 2u) << "0xDEAD: it showed the dialog or waited again";
        EXPECT_FALSE(Exists(folder / "prog\\kz_edge.dat"));
    }
}

// Without KZ_EDGE.dll beside it there is nothing to set: the window says
// so instead of offering the key, and closes on a key as ever.
TEST(KzhostStartWindow, WithoutThePluginBesideItTheWindowSaysSo) {
    ScratchFolder folder;
    const std::string kzhost = PrivateKzhost(folder, false);
    StandInExplorer explorer(folder);
    DoubleClicked window(kzhost, explorer.process(), Say(kCloseWindow));
    ASSERT_TRUE(window.ready()) << Narrow(window.Screen());
    const std::wstring screen = window.Screen();
    EXPECT_NE(screen.find(Say(kNoPlugin)), std::wstring::npos) << Narrow(screen);
    EXPECT_EQ(screen.find(Say(kSettingsKey)), std::wstring::npos) << Narrow(screen);
    window.Press();
    EXPECT_EQ(window.Finish(), 2u);
}

// A console of its own that Explorer did not give it (a script's start):
// the start text, exit status 2, no key offered and no wait.
TEST(KzhostStartWindow, AWindowNotFromExplorerEndsByItself) {
    ScratchFolder folder;
    const std::string kzhost = PrivateKzhost(folder, true);
    const PROCESS_INFORMATION process = StartOnANewConsole(QuoteArgument(kzhost), nullptr);
    ASSERT_NE(process.hProcess, nullptr);
    EXPECT_EQ(EndedByItself(process), 2u) << "0xDEAD: it waited for a key";
    EXPECT_FALSE(Exists(folder / "prog\\kz_edge.dat"));
}

}  // namespace
