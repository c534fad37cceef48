#include "host/system/own_console.h"

#include <windows.h>

#include "host/system/console_text.h"

namespace kzhost {

bool HasConsoleOfItsOwn() {
    DWORD processes[2] = {};
    if (GetConsoleProcessList(processes, 2) != 1) return false;
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) == 0 || !IsConsole(Stream::Err)) return false;
    // A hidden console has no one to press a key: wine's for a Unix
    // terminal, which stays open, is one. (A new console's window may not
    // be there yet under wine: that one is not hidden.)
    return !ConsoleWindowHidden();
}

void WaitForKeyPress() noexcept {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    for (;;) {
        INPUT_RECORD record = {};
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) return;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
    }
}

namespace {

// A key pressed on the way to another one: held with it, or an input
// method's step.
bool OnTheWay(WORD key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL || key == VK_PROCESSKEY ||
           key == VK_LWIN || key == VK_RWIN;
}

bool IsLetter(const KEY_EVENT_RECORD& key, char letter) {
    const wchar_t upper = static_cast<wchar_t>(letter);
    const wchar_t lower = static_cast<wchar_t>(letter - 'A' + 'a');
    const wchar_t c = key.uChar.UnicodeChar;
    return key.wVirtualKeyCode == upper || c == upper || c == lower ||
           c == static_cast<wchar_t>(0xFF21 + (letter - 'A')) || c == static_cast<wchar_t>(0xFF41 + (letter - 'A'));
}

}  // namespace

bool PressedKey(const std::string& prompt, char letter) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    WriteText(Stream::Err, prompt);
    bool chosen = false;
    for (;;) {
        INPUT_RECORD record = {};
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) break;
        const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
        if (record.EventType != KEY_EVENT || !key.bKeyDown || OnTheWay(key.wVirtualKeyCode)) continue;
        chosen = IsLetter(key, letter);
        break;
    }
    WriteText(Stream::Err, std::string("\n"));
    return chosen;
}

void WaitForKey(const std::string& prompt) {
    // Keys typed before the prompt was shown do not close the window unread.
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
    WriteText(Stream::Err, prompt);
    WaitForKeyPress();
    WriteText(Stream::Err, std::string("\n"));
}

}  // namespace kzhost
