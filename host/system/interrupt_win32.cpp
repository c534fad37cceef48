#include "host/system/interrupt.h"

#include <windows.h>

#include "host/system/console_text.h"
#include "host/system/host_error.h"

namespace kzhost {
namespace {

SRWLOCK ir_commitLock = SRWLOCK_INIT;

BOOL WINAPI ir_Handler(DWORD event) {
    const wchar_t* what = event == CTRL_C_EVENT       ? L"Ctrl-C"
                          : event == CTRL_BREAK_EVENT ? L"Ctrl-Break"
                          : event == CTRL_CLOSE_EVENT ? L"the console was closed"
                                                      : nullptr;
    if (what == nullptr) return FALSE;
    AcquireSRWLockExclusive(&ir_commitLock);
    // On a console the line may hold the progress bar.
    WriteText(Stream::Err, std::wstring(IsConsole(Stream::Err) ? L"\n" : L"") + L"kzhost: interrupted (" + what +
                               L"); the picture in progress was not written\n");
    // No unwinding and no exit handlers: the main thread may be anywhere,
    // inside the plug-in too. What must go, the system removes.
    TerminateProcess(GetCurrentProcess(), kExitInterrupted);
    return TRUE;
}

}  // namespace

void InstallInterruptHandler() { SetConsoleCtrlHandler(ir_Handler, TRUE); }

CommitSection::CommitSection() { AcquireSRWLockExclusive(&ir_commitLock); }
CommitSection::~CommitSection() { ReleaseSRWLockExclusive(&ir_commitLock); }

}  // namespace kzhost
