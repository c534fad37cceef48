/*
 * Compares each sample with the one before and starts the quiet period afresh at any sign of work.
 */
#include "host/session/hang_watch.h"

namespace kzhost {

HangWatch::HangWatch(std::chrono::steady_clock::time_point now) : quietSince_(now) {}

bool HangWatch::Suspect(std::chrono::steady_clock::time_point now, const PluginActivity& activity,
                        std::chrono::nanoseconds processorTime) {
    const bool quiet = !first_ && activity.inside == 0 && activity.calls == calls_ &&
                       processorTime - processorTime_ < kIdleProcessorTime;
    first_ = false;
    calls_ = activity.calls;
    processorTime_ = processorTime;
    if (!quiet) {
        quietSince_ = now;
        return false;
    }
    // A first sample at 1 s never counts as quiet, so the earliest true comes at 6 s.
    return now - quietSince_ >= std::chrono::seconds(kQuietSeconds);
}

}  // namespace kzhost
