#include "host/session/plugin_guard.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/session/hang_watch.h"
#include "host/system/host_error.h"
#include "host/system/host_words.h"
#include "host/system/own_console.h"

namespace kzhost {
namespace {

// Fixed storage: a report may come while the C runtime shuts down (a
// plug-in's exit()) or with the heap in any state (a crash).
constexpr std::size_t kTextBytes = 16 << 10;
char errand[kTextBytes] = "";  // "": HostWords::ErrandRunning
char after[kTextBytes] = "";
char plugin[MAX_PATH * 3] = "";
char report[3 * kTextBytes];
std::atomic<bool> waitForKey{false};
wchar_t wideReport[3 * kTextBytes];  // either text of a report, for a console

std::atomic<bool> calling{false};
std::atomic<DWORD> callingThread{0};
// A fiber-local slot, set on the calling thread during a call: the system
// calls its callback when that thread ends, or ends the process, with the
// slot still set (wine too, which tells a program's TLS callbacks of
// ended threads but not of the process's end).
DWORD callSlot = FLS_OUT_OF_INDEXES;
std::atomic_flag reporting = ATOMIC_FLAG_INIT;

// Room left on the calling thread's stack to report a stack overflow.
constexpr ULONG kStackGuaranteeBytes = 64 << 10;

void CopyText(char* to, std::size_t room, const std::string& text) {
    const std::size_t n = text.size() < room - 1 ? text.size() : room - 1;
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

// UTF-8 `text` to the standard handle `which`: UTF-16 to a console, the
// bytes as they are to a file or pipe.
void WriteRaw(DWORD which, const char* text) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
    const auto bytes = static_cast<int>(std::strlen(text));
    DWORD mode = 0, done = 0;
    if (GetConsoleMode(handle, &mode)) {
        const int wide = MultiByteToWideChar(CP_UTF8, 0, text, bytes, wideReport,
                                             static_cast<int>(sizeof wideReport / sizeof wideReport[0]));
        WriteConsoleW(handle, wideReport, static_cast<DWORD>(wide), &done, nullptr);
    } else {
        WriteFile(handle, text, static_cast<DWORD>(bytes), &done, nullptr);
    }
}

// Writes "kzhost: the plug-in P <fault> while <errand>; nothing written" (in
// the messages' language) to
// stderr and the kept lines to stdout, and ends the process. Only the first
// report is written.
[[noreturn]] void ReportAndEnd(const char* fault) {
    if (reporting.test_and_set()) {
        for (;;) Sleep(INFINITE);
    }
    DWORD mode = 0;
    // On a console the line may hold the progress bar.
    const bool console = GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
    const char* const names[] = {"plugin", "fault", "errand"};
    const char* const values[] = {plugin, fault, errand[0] != '\0' ? errand : HostWordsOf(HostWords::ErrandRunning)};
    // The line in the messages' language, its fields filled in without
    // taking memory; it always ends in a line end.
    const std::size_t start = std::strlen(std::strcpy(report, console ? "\nkzhost: " : "kzhost: "));
    FillFieldsInto(report + start, sizeof report - start - 1, HostWordsOf(HostWords::PluginFailed), names, values, 3);
    std::strcat(report, "\n");
    WriteRaw(STD_ERROR_HANDLE, report);
    WriteRaw(STD_OUTPUT_HANDLE, after);
    if (waitForKey.load()) {
        FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
        WriteRaw(STD_ERROR_HANDLE, CloseWindowPrompt());
        WaitForKeyPress();
    }
    TerminateProcess(GetCurrentProcess(), kExitFailure);
    for (;;) Sleep(INFINITE);
}

const char* ExceptionName(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return HostWordsOf(HostWords::ExceptionAccessViolation);
    case EXCEPTION_STACK_OVERFLOW: return HostWordsOf(HostWords::ExceptionStackOverflow);
    case EXCEPTION_ILLEGAL_INSTRUCTION: return HostWordsOf(HostWords::ExceptionIllegalInstruction);
    case EXCEPTION_PRIV_INSTRUCTION: return HostWordsOf(HostWords::ExceptionPrivilegedInstruction);
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return HostWordsOf(HostWords::ExceptionIntegerDivideByZero);
    case EXCEPTION_INT_OVERFLOW: return HostWordsOf(HostWords::ExceptionIntegerOverflow);
    case EXCEPTION_DATATYPE_MISALIGNMENT: return HostWordsOf(HostWords::ExceptionMisalignedData);
    case EXCEPTION_IN_PAGE_ERROR: return HostWordsOf(HostWords::ExceptionInPageError);
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return HostWordsOf(HostWords::ExceptionArrayBounds);
    case EXCEPTION_BREAKPOINT: return HostWordsOf(HostWords::ExceptionBreakpoint);
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_STACK_CHECK: return HostWordsOf(HostWords::ExceptionFloatingPoint);
    case 0xE06D7363: return HostWordsOf(HostWords::ExceptionCpp);           // thrown by an MSVC-built module
    case 0x20474343: return HostWordsOf(HostWords::ExceptionCpp);           // thrown by a GCC-built module
    default: return nullptr;
    }
}

// "access violation at KZ_EDGE.dll+0x1a2b", or "exception 0xC0000409 at
// ...", into `fault`.
void DescribeFault(DWORD code, const void* address, char* fault, std::size_t room) {
    char where[MAX_PATH * 3 + 32] = "";
    std::strcpy(where, HostWordsOf(HostWords::FaultUnknownAddress));
    HMODULE module = nullptr;
    wchar_t path[MAX_PATH] = {};
    const bool found = GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        static_cast<LPCWSTR>(address), &module) != 0;
    if (found && GetModuleFileNameW(module, path, MAX_PATH) > 0) {
        const wchar_t* name = path;
        for (const wchar_t* c = path; *c != L'\0'; ++c) {
            if (*c == L'\\' || *c == L'/') name = c + 1;
        }
        char utf8[MAX_PATH * 3] = {};
        WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8, sizeof utf8, nullptr, nullptr);
        std::snprintf(where, sizeof where, "%s+0x%llx", utf8,
                      static_cast<unsigned long long>(static_cast<const char*>(address) -
                                                      reinterpret_cast<const char*>(module)));
    } else if (address != nullptr) {
        std::snprintf(where, sizeof where, "0x%llx",
                      static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(address)));
    }
    if (const char* name = ExceptionName(code)) {
        const char* const names[] = {"exception", "where"};
        const char* const values[] = {name, where};
        FillFieldsInto(fault, room, HostWordsOf(HostWords::FaultCrashed), names, values, 2);
    } else {
        char number[16];
        std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(code));
        const char* const names[] = {"code", "where"};
        const char* const values[] = {number, where};
        FillFieldsInto(fault, room, HostWordsOf(HostWords::FaultCrashedCode), names, values, 2);
    }
}

// Where the calling thread's stack overflowed, kept at the first sight of
// the exception: the handlers that come after it may find too little stack
// left to run (under wine some 7 KiB, whatever the guarantee asks), and the
// thread then ends with no other notice.
std::atomic<const void*> overflowAt{nullptr};

// Runs before any frame's handler, and uses next to no stack.
LONG WINAPI OnFirstSight(EXCEPTION_POINTERS* pointers) {
    if (pointers->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW && calling.load() &&
        GetCurrentThreadId() == callingThread.load()) {
        const void* expected = nullptr;
        overflowAt.compare_exchange_strong(expected, pointers->ExceptionRecord->ExceptionAddress);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pointers) {
    if (!calling.load()) return EXCEPTION_CONTINUE_SEARCH;
    const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
    HMODULE module = nullptr;
    // kzhost's own code on one of its own threads (an encoder's): kzhost's
    // fault, not the plug-in's, and left to the system.
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(record.ExceptionAddress), &module) &&
        module == GetModuleHandleW(nullptr) && GetCurrentThreadId() != callingThread.load()) {
        return EXCEPTION_CONTINUE_SEARCH;
    }
    char fault[MAX_PATH * 3 + 160];
    DescribeFault(record.ExceptionCode, record.ExceptionAddress, fault, sizeof fault);
    ReportAndEnd(fault);
}

// Called by the loader for kzhost.exe as the process ends: the plug-in
// ending the process from a thread of its own (Windows tells an exe's TLS
// callbacks, wine does not). The calling thread's own end, or the process's
// ended from it, comes to the fiber-local slot's callback.
void NTAPI OnModuleNotice(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_PROCESS_DETACH && calling.load()) ReportAndEnd(HostWordsOf(HostWords::EndedProcess));
}

// Whether the process is ending, rather than the thread.
bool ProcessEnding() {
    using Query = BOOLEAN(NTAPI*)();
    static const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlDllShutdownInProgress")));
    return query != nullptr && query();
}

// The calling thread ended (ExitThread) while a thread waits for it.
std::atomic<bool> waited{false};
std::atomic<bool> threadEnded{false};

void NTAPI OnCallingThreadEnd(PVOID value) {
    if (value == nullptr || !calling.load()) return;
    if (ProcessEnding()) ReportAndEnd(HostWordsOf(HostWords::EndedProcess));
    // Ending the process from here, inside the system's end of the thread,
    // could hang under wine (a few runs in a thousand on two busy
    // cores): the waiting thread tells it once this one is gone.
    if (waited.load()) {
        threadEnded.store(true);
        return;
    }
    ReportAndEnd(HostWordsOf(HostWords::EndedThread));
}

// exit() and abort() by a plug-in that shares kzhost's C runtime.
void OnExit() {
    if (calling.load()) ReportAndEnd(HostWordsOf(HostWords::EndedProcessExit));
}

void OnAbort(int) {
    if (calling.load()) ReportAndEnd(HostWordsOf(HostWords::Aborted));
    // kzhost's own abort, as the runtime would have ended it.
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

}  // namespace

void InstallPluginGuard() {
    // No dialog for a plug-in that fails to load, or for a crash.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(OnUnhandledException);
    AddVectoredExceptionHandler(1, OnFirstSight);
    callSlot = FlsAlloc(OnCallingThreadEnd);
    std::atexit(OnExit);
    std::signal(SIGABRT, OnAbort);
}

void PluginLetAnExceptionOut() { ReportAndEnd(HostWordsOf(HostWords::LetExceptionOut)); }

void PluginEndedItsThread() {
    if (threadEnded.load()) ReportAndEnd(HostWordsOf(HostWords::EndedThread));
    if (const void* at = overflowAt.load()) {
        static char fault[MAX_PATH * 3 + 160];
        DescribeFault(EXCEPTION_STACK_OVERFLOW, at, fault, sizeof fault);
        ReportAndEnd(fault);
    }
    ReportAndEnd(HostWordsOf(HostWords::EndedThreadWithoutReturning));
}

void PluginHung() {
    static char fault[640];
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%d", HangWatch::kQuietSeconds);
    const char* const names[] = {"seconds"};
    const char* const values[] = {seconds};
    FillFieldsInto(fault, sizeof fault, HostWordsOf(HostWords::Hung), names, values, 1);
    ReportAndEnd(fault);
}

void SetWaitForKeyAtItsEnd(bool wait) { waitForKey.store(wait); }

void SetPluginErrand(const std::string& doing, const std::string& followingLines) {
    CopyText(errand, sizeof errand, doing);
    CopyText(after, sizeof after, followingLines);
}

PluginCall::PluginCall(const std::string& name, CallThread thread) {
    CopyText(plugin, sizeof plugin, name);
    ULONG guarantee = kStackGuaranteeBytes;
    SetThreadStackGuarantee(&guarantee);
    callingThread.store(GetCurrentThreadId());
    overflowAt.store(nullptr);
    waited.store(thread == CallThread::Waited);
    threadEnded.store(false);
    calling.store(true);
    if (callSlot != FLS_OUT_OF_INDEXES) FlsSetValue(callSlot, &calling);
}

PluginCall::~PluginCall() {
    if (callSlot != FLS_OUT_OF_INDEXES) FlsSetValue(callSlot, nullptr);
    calling.store(false);
}

}  // namespace kzhost

// The loader's notices reach kzhost.exe through a TLS callback: an entry
// between the C runtime's .CRT$XLA and .CRT$XLZ.
#if defined(_MSC_VER)
#pragma comment(linker, "/INCLUDE:_tls_used")
#pragma comment(linker, "/INCLUDE:kzhostModuleNotice")
#pragma section(".CRT$XLB", read)
extern "C" __declspec(allocate(".CRT$XLB")) const PIMAGE_TLS_CALLBACK kzhostModuleNotice = kzhost::OnModuleNotice;
#else
extern "C" __attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK kzhostModuleNotice =
    kzhost::OnModuleNotice;
#endif
