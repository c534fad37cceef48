/*
 * Counts callbacks and progress messages in two process-wide atomics, which threads can update and
 * read without a lock.
 */
#include "host/pipeline/plugin_activity.h"

#include <atomic>

namespace kzhost {
namespace {

std::atomic<std::uint64_t> calls{0};
std::atomic<std::int32_t> inside{0};

}  // namespace

PluginCallback::PluginCallback() {
    inside.fetch_add(1, std::memory_order_relaxed);
    calls.fetch_add(1, std::memory_order_relaxed);
}

PluginCallback::~PluginCallback() { inside.fetch_sub(1, std::memory_order_relaxed); }

void NotePluginProgress() { calls.fetch_add(1, std::memory_order_relaxed); }

PluginActivity CurrentPluginActivity() {
    // Two separate loads: a callback starting between them can show in `inside` alone.
    return {calls.load(std::memory_order_relaxed), inside.load(std::memory_order_relaxed)};
}

}  // namespace kzhost
