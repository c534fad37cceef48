#pragma once
// A plug-in runs inside kzhost's process, so what it does to the process is
// watched while one of its functions runs: an exception that nothing in it
// handles (an access violation, a stack overflow, a raised structured or
// C++ exception), ending the process (ExitProcess, exit, abort) or ending
// the thread that called it (ExitThread). Each ends kzhost at once with one
// line naming the plug-in, the fault and what it was doing, the lines kept
// for that moment (a batch's summary), and exit status kExitFailure: the
// plug-in has left the process in an unknown state, so nothing else is
// done. An unfinished output is a file the system removes as the process
// ends (see PendingOutput).
//
// What cannot be seen from inside the process: TerminateProcess by the
// plug-in (the process ends with the plug-in's exit status), and under wine
// ExitProcess called from a thread the plug-in started itself (wine tells a
// program of its end only on the thread that ends it).
#include <string>

namespace kzhost {

// At start: no system error dialog, and the watch on unhandled exceptions.
void InstallPluginGuard();

// Whether a failing plug-in's report waits for a key before kzhost ends:
// for a console window of kzhost's own, which closes with it
// (own_console.h).
void SetWaitForKeyAtItsEnd(bool wait);

// What kzhost does while the plug-in's next calls run ("filtering x.png"),
// and the text that follows the message if one of them fails (a batch's
// summary, with its line end; "" for none). UTF-8. Kept in fixed storage,
// so that the report needs no memory and outlives the C runtime's exit.
void SetPluginErrand(const std::string& doing, const std::string& after);

// Who tells the end of the thread a call runs on: the thread itself, as the
// system ends it, or another thread that waits for it (a thread of kzhost's
// own for the call): that one tells it once the thread is gone
// (PluginEndedItsThread), never from inside the system's end of a thread.
enum class CallThread { TellsItsEnd, Waited };

// One call of a plug-in's function, on this thread, for as long as it lives.
class PluginCall {
public:
    // `plugin`: the plug-in's file name, UTF-8.
    PluginCall(const std::string& plugin, CallThread thread);
    ~PluginCall();
    PluginCall(const PluginCall&) = delete;
    PluginCall& operator=(const PluginCall&) = delete;
};

// For a C++ exception that a plug-in's function let out, caught where the
// plug-in returns to kzhost (its objects may live in the plug-in's module).
[[noreturn]] void PluginLetAnExceptionOut();

// For a call on a CallThread::Waited thread that ended without returning:
// told as the end of the thread the guard saw, or as the stack overflow
// the thread met, or as an end no notice showed.
[[noreturn]] void PluginEndedItsThread();

// For a call on a CallThread::Waited thread that has stopped for good
// (hang_watch.h): told as a hang, and kzhost ends, since the call can
// neither be ended nor waited for.
[[noreturn]] void PluginHung();

// `function()`, one call of the plug-in's function: a C++ exception it lets
// out ends kzhost as a crash does.
template <typename Function>
auto CallPlugin(const std::string& plugin, Function function, CallThread thread = CallThread::TellsItsEnd) {
    const PluginCall call(plugin, thread);
    try {
        return function();
    } catch (...) {
        PluginLetAnExceptionOut();
    }
}

}  // namespace kzhost
