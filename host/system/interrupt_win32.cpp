#include "host/system/interrupt.h"

#include <windows.h>

#include "host/system/console_text.h"
#include "host/system/host_words.h"
#include "host/system/host_error.h"

namespace kzhost {
namespace {

SRWLOCK commitLock = SRWLOCK_INIT;

BOOL WINAPI Handler(DWORD event) {
    const char* what = event == CTRL_C_EVENT       ? "Ctrl-C"
                       : event == CTRL_BREAK_EVENT ? "Ctrl-Break"
                       : event == CTRL_CLOSE_EVENT ? HostWordsOf(HostWords::ConsoleClosed)
                                                   : nullptr;
    if (what == nullptr) return FALSE;
    AcquireSRWLockExclusive(&commitLock);
    // On a console the line may hold the progress bar.
    WriteText(Stream::Err, std::string(IsConsole(Stream::Err) ? "\n" : "") + "kzhost: " +
                               HostWordsText(HostWords::Interrupted, {{"what", what}}) + "\n");
    // No unwinding and no exit handlers: the main thread may be anywhere,
    // inside the plug-in too. What must go, the system removes.
    TerminateProcess(GetCurrentProcess(), kExitInterrupted);
    return TRUE;
}

}  // namespace

void InstallInterruptHandler() { SetConsoleCtrlHandler(Handler, TRUE); }

CommitSection::CommitSection() { AcquireSRWLockExclusive(&commitLock); }
CommitSection::~CommitSection() { ReleaseSRWLockExclusive(&commitLock); }

}  // namespace kzhost
