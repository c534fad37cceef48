#include "host/session/filter_thread.h"

#include <chrono>
#include <exception>
#include <optional>

#include "host/session/hang_watch.h"
#include "host/pipeline/plugin_activity.h"
#include "host/session/progress_window.h"
#include "host/system/files.h"
#include "host/system/system_error.h"
#include "host/system/host_error.h"

namespace kzhost {
namespace {

// How often the waiting thread looks at the plug-in, and how long its
// window has to answer once the plug-in looks hung.
constexpr DWORD kSampleMilliseconds = 1000;
constexpr UINT kAnswerMilliseconds = 1000;

std::chrono::nanoseconds ProcessorTime() {
    FILETIME created, ended, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return {};
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return std::chrono::nanoseconds((ticks(kernel) + ticks(user)) * 100);
}

UniqueEvent NewEvent() {
    UniqueEvent event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!event) ThrowLastError(HostFault::FilterThreadNotStarted, {});
    return event;
}

}  // namespace

FilterThread::FilterThread(ProgressEvents& events)
    : events_(events), started_(NewEvent()), go_(NewEvent()), done_(NewEvent()) {
    thread_.reset(CreateThread(nullptr, 0, &Main, this, 0, nullptr));
    if (!thread_) ThrowLastError(HostFault::FilterThreadNotStarted, {});
    WaitForSingleObject(started_.get(), INFINITE);
    if (!ready_) {
        WaitForSingleObject(thread_.get(), INFINITE);
        std::rethrow_exception(failure_);
    }
}

FilterThread::~FilterThread() {
    // A call that never returned holds the thread: it is not waited for.
    if (busy_) return;
    call_ = nullptr;
    SetEvent(go_.get());
    WaitForSingleObject(thread_.get(), INFINITE);
}

DWORD WINAPI FilterThread::Main(void* context) {
    auto& self = *static_cast<FilterThread*>(context);
    std::optional<ProgressWindow> window;  // destroyed on its own thread
    try {
        window.emplace(self.events_);
        self.window_ = window->handle();
        self.ready_ = true;
    } catch (const HostError&) {
        self.failure_ = std::current_exception();
    } catch (...) {
        self.failure_ = std::make_exception_ptr(HostError(HostFault::ProgressWindowNotMade));
    }
    SetEvent(self.started_.get());
    if (!self.ready_) return 0;
    // Between calls the thread answers no message: the progress a plug-in's
    // stray thread sends then waits for the next call.
    while (WaitForSingleObject(self.go_.get(), INFINITE) == WAIT_OBJECT_0 && self.call_ != nullptr) {
        try {
            self.result_ = (*self.call_)(self.window_);
        } catch (...) {
            self.thrown_ = std::current_exception();
        }
        SetEvent(self.done_.get());
    }
    return 0;
}

bool FilterThread::Answers() const {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_BLOCK, kAnswerMilliseconds, &answer) != 0;
}

FilterThread::Outcome FilterThread::Run(const std::function<std::int32_t(HWND)>& call, std::int32_t& result) {
    call_ = &call;
    thrown_ = nullptr;
    busy_ = true;
    SetEvent(go_.get());
    const HANDLE waits[] = {done_.get(), thread_.get()};
    HangWatch watch(std::chrono::steady_clock::now());
    for (;;) {
        // The first handle that is signalled: a call that returned, then
        // the thread's end.
        const DWORD waited = WaitForMultipleObjects(2, waits, FALSE, kSampleMilliseconds);
        if (waited == WAIT_OBJECT_0) break;
        if (waited == WAIT_OBJECT_0 + 1) return Outcome::ThreadEnded;
        if (waited == WAIT_TIMEOUT &&
            watch.Suspect(std::chrono::steady_clock::now(), CurrentPluginActivity(), ProcessorTime()) && !Answers()) {
            return Outcome::Hung;
        }
    }
    busy_ = false;
    if (thrown_) std::rethrow_exception(thrown_);
    result = result_;
    return Outcome::Returned;
}

}  // namespace kzhost
