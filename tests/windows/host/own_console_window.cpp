#include "windows/host/own_console_window.h"

#include <gtest/gtest.h>

#include <vector>

#include "windows/host/kzhost_process.h"
#include "windows/plugin_module.h"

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

void PressKey(WORD virtualKey, wchar_t character) {
    const HANDLE keys = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(keys, INVALID_HANDLE_VALUE);
    INPUT_RECORD press[2] = {};
    for (int i = 0; i < 2; ++i) {
        press[i].EventType = KEY_EVENT;
        press[i].Event.KeyEvent.bKeyDown = i == 0 ? TRUE : FALSE;
        press[i].Event.KeyEvent.wRepeatCount = 1;
        press[i].Event.KeyEvent.wVirtualKeyCode = virtualKey;
        press[i].Event.KeyEvent.uChar.UnicodeChar = character;
    }
    DWORD written = 0;
    EXPECT_TRUE(WriteConsoleInputW(keys, press, 2, &written));
    CloseHandle(keys);
}

StandInExplorer::StandInExplorer(const ScratchFolder& folder) {
    CopyInto(ProgramFolder() + "kzhost_stand_in_explorer.exe", folder / "explorer.exe");
    std::wstring line = Wide(QuoteArgument(folder / "explorer.exe"));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr, nullptr, &startup,
                       &info_)) {
        CloseHandle(info_.hThread);
    }
}

StandInExplorer::~StandInExplorer() {
    End();
    if (info_.hProcess != nullptr) CloseHandle(info_.hProcess);
}

void StandInExplorer::End() {
    if (info_.hProcess == nullptr) return;
    TerminateProcess(info_.hProcess, 0);
    WaitForSingleObject(info_.hProcess, 10000);
}

PROCESS_INFORMATION StartOnANewConsole(const std::string& commandLine, HANDLE parent, DWORD flags) {
    std::wstring line = Wide(commandLine);
    STARTUPINFOEXW startup = {};
    startup.StartupInfo.cb = sizeof startup;
    std::vector<char> attributes;
    if (parent != nullptr) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attributes.resize(size);
        startup.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
        if (!InitializeProcThreadAttributeList(startup.lpAttributeList, 1, 0, &size) ||
            !UpdateProcThreadAttribute(startup.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_PARENT_PROCESS, &parent,
                                       sizeof parent, nullptr, nullptr)) {
            return {};
        }
        flags |= EXTENDED_STARTUPINFO_PRESENT;
    }
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE | flags, nullptr,
                                        nullptr, &startup.StartupInfo, &process);
    if (startup.lpAttributeList != nullptr) DeleteProcThreadAttributeList(startup.lpAttributeList);
    return started ? process : PROCESS_INFORMATION{};
}

DWORD EndedByItself(const PROCESS_INFORMATION& process) {
    DWORD exitCode = 0xDEAD;
    if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 0xDEAD);
        WaitForSingleObject(process.hProcess, 10000);
    }
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return exitCode;
}
