#pragma once
// kzhost started as Explorer starts it: a console window of its own, its
// parent a stand-in for explorer.exe; the test reads that window's screen
// and presses keys on it.
#include <windows.h>

#include <string>

#include "windows/host/test_files.h"

// Its console's screen, as far as it is written (the test attached to it).
std::wstring ScreenText();

// A key pressed and let go on the console the test is attached to.
void PressKey(WORD virtualKey = VK_SPACE, wchar_t character = L' ');

// Explorer's stand-in: a process running as explorer.exe from `folder`,
// ended with the scope.
class StandInExplorer {
public:
    explicit StandInExplorer(const ScratchFolder& folder);
    ~StandInExplorer();
    StandInExplorer(const StandInExplorer&) = delete;
    StandInExplorer& operator=(const StandInExplorer&) = delete;
    HANDLE process() const { return info_.hProcess; }
    void End();

private:
    PROCESS_INFORMATION info_ = {};
};

// Starts `commandLine` on a console of its own, as Explorer starts a
// program, its parent `parent` (the test itself when null); `flags` add
// to CREATE_NEW_CONSOLE. Empty on failure.
PROCESS_INFORMATION StartOnANewConsole(const std::string& commandLine, HANDLE parent, DWORD flags = 0);

// Waits up to a minute for `process` to end by itself, then ends it;
// its exit code, 0xDEAD when it had to be ended. Closes its handles.
DWORD EndedByItself(const PROCESS_INFORMATION& process);
