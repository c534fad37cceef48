#pragma once
// The thread kzhost calls a plug-in's FilterProc on, for a whole command,
// and the progress window it owns: the plug-in's progress, sent from the
// thread that called it, reaches a window of that same thread, as in a host
// that calls FilterProc from its window's thread, and costs a function call
// (a message sent to another thread's window costs two thread switches, and
// under wine a round trip through its server).
//
// The caller's thread waits, and watches: a plug-in that ends the thread
// is told, and so is one that has stopped for good (HangWatch): no host
// could answer it, and kzhost would wait for ever.
#include <windows.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "host/session/progress_bar.h"
#include "host/system/win32_handles.h"

namespace kzhost {

class FilterThread {
public:
    // Starts the thread, which makes the window; throws a HostError when
    // either cannot be made.
    explicit FilterThread(ProgressEvents& events);
    // Ends the thread once its call has returned.
    ~FilterThread();
    FilterThread(const FilterThread&) = delete;
    FilterThread& operator=(const FilterThread&) = delete;

    enum class Outcome { Returned, ThreadEnded, Hung };
    // `call(window)` on the thread, with the window of that thread; waits
    // until it returns (its result in `result`), the thread ends, or the
    // call has hung.
    Outcome Run(const std::function<std::int32_t(HWND)>& call, std::int32_t& result);

private:
    static DWORD WINAPI Main(void* self);
    bool Answers() const;

    ProgressEvents& events_;
    UniqueEvent started_;  // the thread has made its window, or failed to
    UniqueEvent go_;       // a call, or the end, is waiting
    UniqueEvent done_;     // the call returned
    const std::function<std::int32_t(HWND)>* call_ = nullptr;  // nullptr with go_: the end
    std::int32_t result_ = 0;
    std::exception_ptr thrown_;  // by kzhost's own part of the call
    bool busy_ = false;          // a call has not returned
    HWND window_ = nullptr;
    bool ready_ = false;
    std::exception_ptr failure_;  // why the window could not be made: a HostError
    UniqueThread thread_;
};

}  // namespace kzhost
