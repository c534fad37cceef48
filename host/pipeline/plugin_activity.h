#pragma once
// What a running plug-in does that kzhost can see: its calls of the row
// callbacks and its progress messages. A plug-in that shows none of it,
// uses no processor time and answers no message has stopped for good
// (HangWatch). Plain C++; one filter runs at a time, so one count serves.
#include <cstdint>

namespace kzhost {

// One call of the plug-in into kzhost, for as long as it lasts: a call that
// waits (for a row still being decoded) is the plug-in waiting for kzhost.
class PluginCallback {
public:
    PluginCallback();
    ~PluginCallback();
    PluginCallback(const PluginCallback&) = delete;
    PluginCallback& operator=(const PluginCallback&) = delete;
};

// A progress message reached kzhost.
void NotePluginProgress();

struct PluginActivity {
    std::uint64_t calls = 0;  // callbacks begun and progress messages, so far
    std::int32_t inside = 0;  // callbacks not yet returned
};
PluginActivity CurrentPluginActivity();

}  // namespace kzhost
