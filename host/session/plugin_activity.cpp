/*
 * Keeps two process-wide atomic counters of plug-in callbacks and progress, which the thread
 * waiting for the plug-in samples.
 */
#include "host/session/plugin_activity.h"

#include <atomic>

namespace kzhost {
namespace {

std::atomic<std::uint64_t> calls{0};
std::atomic<std::int32_t> inside{0};

}  // namespace

void PluginCallbackBegins() {
    inside.fetch_add(1, std::memory_order_relaxed);
    calls.fetch_add(1, std::memory_order_relaxed);
}

void PluginCallbackEnds() { inside.fetch_sub(1, std::memory_order_relaxed); }

PluginCallback::PluginCallback() { PluginCallbackBegins(); }

PluginCallback::~PluginCallback() { PluginCallbackEnds(); }

// Raises calls alone: progress breaks the quiet but leaves nothing counted as still inside.
void NotePluginProgress() { calls.fetch_add(1, std::memory_order_relaxed); }

PluginActivity CurrentPluginActivity() {
    return {calls.load(std::memory_order_relaxed), inside.load(std::memory_order_relaxed)};
}

}  // namespace kzhost
