// kzhost and its console, under code page 932 (ja_JP): output redirected
// from a console in the console's code page, UTF-8 without one; a window
// of its own (as Explorer starts it) kept open until a key is pressed.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/host/own_console_window.h"
#include "windows/host/test_files.h"
#include "windows/host/test_pictures.h"
#include "windows/plugin_module.h"

namespace {

const std::string kPlugin = ProgramFolder() + "KZ_EDGE.dll";
struct Texts {
    std::string title;   // 輪郭線
    std::string arrows;  // 右下→左上
};
const Texts kUtf8 = {"\xE8\xBC\xAA\xE9\x83\xAD\xE7\xB7\x9A", "\xE5\x8F\xB3\xE4\xB8\x8B\xE2\x86\x92\xE5\xB7\xA6\xE4\xB8\x8A"};
const Texts kShiftJis = {"\x97\xD6\x8A\x73\x90\xFC", "\x89\x45\x89\xBA\x81\xA8\x8D\xB6\x8F\xE3"};

TEST(KzhostConsole, RedirectedOutputIsInTheCodePageOfItsConsole) {
    ASSERT_EQ(GetACP(), 932u) << "this test runs under ja_JP";
    ScratchFolder folder;
    const struct {
        const char* name;
        DWORD flags;
        Texts texts;
    } cases[] = {
        {"a console of its own, output in files", CREATE_NEW_CONSOLE, kShiftJis},
        {"no console", DETACHED_PROCESS, kUtf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KzhostOutcome title = KzhostProcess({"title", kPlugin}, "", "kzhost.exe", c.flags).Wait();
        ASSERT_EQ(title.exitCode, 0u) << title.err;
        EXPECT_EQ(title.out, c.texts.title + " 1 10\n");
        const KzhostOutcome shown =
            KzhostProcess({"settings", "--lang", "en", "--settings-dir", folder.Path()}, "", "kzhost.exe", c.flags).Wait();
        ASSERT_EQ(shown.exitCode, 0u) << shown.err;
        EXPECT_EQ(shown.out.rfind("direction 1 (" + c.texts.arrows + ", lower right to upper left)\n", 0), 0u)
            << "no byte order mark either: " << shown.out;
    }
}

// Ends every process running the program at `path`: a kzhost left waiting
// by a test that failed.
void EndRunsOf(const std::string& path) {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        const HANDLE process =
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, entry.th32ProcessID);
        if (process == nullptr) continue;
        wchar_t image[MAX_PATH * 4] = {};
        DWORD size = MAX_PATH * 4;
        if (QueryFullProcessImageNameW(process, 0, image, &size) && lstrcmpiW(image, Wide(path).c_str()) == 0) {
            TerminateProcess(process, 0xDEAD);
        }
        CloseHandle(process);
    }
    CloseHandle(snapshot);
}

// Started as Explorer starts it: a new console, its handles on it, the one
// process there, its parent explorer.exe. It filters the picture, then
// waits for a key.
TEST(KzhostConsole, AWindowOfItsOwnWaitsForAKey) {
    ScratchFolder folder;
    WriteBytes(folder / "a.png", EncodePicture(FixturePicture(), "png"));
    StandInExplorer explorer(folder);
    ASSERT_NE(explorer.process(), nullptr);
    const std::string commandLine = QuoteArgument(ProgramFolder() + "kzhost.exe") + " " + QuoteArgument(folder / "a.png");
    const PROCESS_INFORMATION process = StartOnANewConsole(commandLine, explorer.process());
    ASSERT_NE(process.hProcess, nullptr);
    CloseHandle(process.hThread);
    // Attached only once the result is there: kzhost looked at its console
    // as it started, while it was the one process on it.
    for (int i = 0; i < 600 && !Exists(folder / "a-contour.png"); ++i) Sleep(100);
    // This test program leaves its own console, if it has one, for good.
    FreeConsole();
    bool attached = false;
    for (int i = 0; i < 600 && !attached; ++i) {
        attached = AttachConsole(process.dwProcessId) != 0;
        if (!attached) Sleep(100);
    }
    std::wstring screen;
    for (int i = 0; attached && i < 600 && screen.find(L"何かキーを押すと") == std::wstring::npos; ++i) {
        Sleep(100);
        screen = ScreenText();
    }
    const bool waiting = screen.find(L"何かキーを押すと") != std::wstring::npos &&
                         WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT;
    if (waiting) PressKey();
    if (attached) FreeConsole();
    const DWORD ended = WaitForSingleObject(process.hProcess, 60000);
    if (ended != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 0xDEAD);
    DWORD exitCode = 0;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);

    ASSERT_TRUE(attached) << "could not reach kzhost's console";
    EXPECT_TRUE(waiting) << Narrow(screen);
    // Under ja_JP the user reads Japanese, on a code page 932 console.
    EXPECT_NE(screen.find(L"1 枚のうち 1 枚を処理、失敗 0 枚"), std::wstring::npos) << Narrow(screen);
    EXPECT_EQ(ended, WAIT_OBJECT_0) << "the key did not end it";
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(Exists(folder / "a-contour.png"));
}

// A console of its own that Explorer did not give it: nobody may be there
// to press a key, so kzhost ends by itself (a minute is far more than the
// run takes; one that waits for a key is still there after it).
TEST(KzhostConsole, AWindowNotFromExplorerEndsByItself) {
    const struct {
        const char* name;
        bool explorerParent;
        bool explorerEndedFirst;  // started suspended, resumed once its parent has ended
    } cases[] = {
        {"started by another program", false, false},
        {"its parent explorer.exe ended before it looked", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        WriteBytes(folder / "a.png", EncodePicture(FixturePicture(), "png"));
        StandInExplorer explorer(folder);
        ASSERT_NE(explorer.process(), nullptr);
        const std::string commandLine =
            QuoteArgument(ProgramFolder() + "kzhost.exe") + " " + QuoteArgument(folder / "a.png");
        const PROCESS_INFORMATION process = StartOnANewConsole(
            commandLine, c.explorerParent ? explorer.process() : nullptr, c.explorerEndedFirst ? CREATE_SUSPENDED : 0);
        ASSERT_NE(process.hProcess, nullptr);
        if (c.explorerEndedFirst) {
            explorer.End();
            ResumeThread(process.hThread);
        }
        EXPECT_EQ(EndedByItself(process), 0u) << "0xDEAD: it waited for a key";
        EXPECT_TRUE(Exists(folder / "a-contour.png"));
    }
}

// A script's `start /wait`: under wine the program gets a console window
// of its own, as from Explorer, and the script waits for it to end.
TEST(KzhostConsole, StartWaitFromAScriptEndsByItself) {
    ScratchFolder folder;
    MakeFolder(folder / "prog");
    const std::string kzhost = folder / "prog\\kzhost.exe";
    CopyInto(ProgramFolder() + "kzhost.exe", kzhost);
    CopyInto(ProgramFolder() + "KZ_EDGE.dll", folder / "prog\\KZ_EDGE.dll");
    WriteBytes(folder / "a.png", EncodePicture(FixturePicture(), "png"));
    WriteBytes(folder / "filter.cmd", "@start \"kzhost\" /wait \"" + kzhost + "\" \"" + (folder / "a.png") + "\"\r\n");
    wchar_t system[MAX_PATH] = {};
    ASSERT_NE(GetSystemDirectoryW(system, MAX_PATH), 0u);
    const KzhostOutcome outcome =
        KzhostProcess({"/c", folder / "filter.cmd"}, folder.Path(), Narrow(system) + "\\cmd.exe").Wait(60000);
    EndRunsOf(kzhost);  // one left waiting for a key
    EXPECT_NE(outcome.exitCode, 0xDEADu) << "it waited for a key";
    EXPECT_TRUE(Exists(folder / "a-contour.png")) << outcome.err;
}

}  // namespace
