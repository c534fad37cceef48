#pragma once
// Tells a plug-in that has stopped for good from one that works slowly,
// from what kzhost samples while FilterProc runs: the plug-in's callbacks
// and progress (PluginActivity) and the processor time of the process.
// Quiet is a sample with no callback begun or still inside, and no more
// processor time than a sampling thread itself takes; a plug-in quiet for
// kQuietSeconds is a suspect, and hung when its window then answers no
// message either (a plug-in whose own thread sends its progress while the
// thread kzhost called waits for it: that message is never answered, in
// any host that calls the plug-in from its window's thread). Plain C++.
#include <chrono>
#include <cstdint>

#include "host/pipeline/plugin_activity.h"

namespace kzhost {

class HangWatch {
public:
    static constexpr int kQuietSeconds = 5;
    // Processor time of the whole process, below which a sample is quiet.
    static constexpr std::chrono::milliseconds kIdleProcessorTime{20};

    explicit HangWatch(std::chrono::steady_clock::time_point now);

    // One sample; true when the plug-in has been quiet for kQuietSeconds,
    // so that its window is to be asked whether it answers.
    bool Suspect(std::chrono::steady_clock::time_point now, const PluginActivity& activity,
                 std::chrono::nanoseconds processorTime);

private:
    std::chrono::steady_clock::time_point quietSince_;
    std::uint64_t calls_ = 0;
    std::chrono::nanoseconds processorTime_{0};
    bool first_ = true;
};

}  // namespace kzhost
