// kzhost and its console, under code page 932 (ja_JP): output redirected
// from a console in the console's code page, UTF-8 without one; a window
// of its own (as Explorer starts it) kept open until a key is pressed.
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
            KzhostProcess({"settings", "--settings-dir", folder.Path()}, "", "kzhost.exe", c.flags).Wait();
        ASSERT_EQ(shown.exitCode, 0u) << shown.err;
        EXPECT_EQ(shown.out.rfind("direction 1 (" + c.texts.arrows + ", lower right to upper left)\n", 0), 0u)
            << "no byte order mark either: " << shown.out;
    }
}

// Its console's screen, as far as it is written.
std::wstring ScreenText() {
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    std::wstring text;
    if (screen != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(screen, &info)) {
        text.resize(static_cast<std::size_t>(info.dwSize.X) * (info.dwCursorPosition.Y + 1));
        DWORD read = 0;
        ReadConsoleOutputCharacterW(screen, &text[0], static_cast<DWORD>(text.size()), COORD{0, 0}, &read);
        text.resize(read);
    }
    if (screen != INVALID_HANDLE_VALUE) CloseHandle(screen);
    return text;
}

void PressKey() {
    const HANDLE keys = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(keys, INVALID_HANDLE_VALUE);
    INPUT_RECORD press[2] = {};
    for (int i = 0; i < 2; ++i) {
        press[i].EventType = KEY_EVENT;
        press[i].Event.KeyEvent.bKeyDown = i == 0 ? TRUE : FALSE;
        press[i].Event.KeyEvent.wRepeatCount = 1;
        press[i].Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
        press[i].Event.KeyEvent.uChar.UnicodeChar = L' ';
    }
    DWORD written = 0;
    EXPECT_TRUE(WriteConsoleInputW(keys, press, 2, &written));
    CloseHandle(keys);
}

// Started as Explorer starts it: a new console, its handles on it, the one
// process there. It filters the picture, then waits for a key.
TEST(KzhostConsole, AWindowOfItsOwnWaitsForAKey) {
    ScratchFolder folder;
    WriteBytes(folder / "a.png", EncodePicture(FixturePicture(), "png"));
    const std::string commandLine = QuoteArgument(ProgramFolder() + "kzhost.exe") + " " + QuoteArgument(folder / "a.png");
    std::wstring line = Wide(commandLine);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                               &startup, &process));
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
    for (int i = 0; attached && i < 600 && screen.find(L"Press any key") == std::wstring::npos; ++i) {
        Sleep(100);
        screen = ScreenText();
    }
    const bool waiting = screen.find(L"Press any key") != std::wstring::npos &&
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
    EXPECT_NE(screen.find(L"1 of 1 picture filtered, 0 failed"), std::wstring::npos) << Narrow(screen);
    EXPECT_EQ(ended, WAIT_OBJECT_0) << "the key did not end it";
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(Exists(folder / "a-contour.png"));
}

}  // namespace
