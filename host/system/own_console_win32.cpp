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

void WaitForKey(const std::string& prompt) {
    // Keys typed before the prompt was shown do not close the window unread.
    FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
    WriteText(Stream::Err, prompt);
    WaitForKeyPress();
    WriteText(Stream::Err, std::string("\n"));
}

}  // namespace kzhost
