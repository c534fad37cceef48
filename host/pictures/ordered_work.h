#pragma once
// Items worked on by several threads and delivered one by one in order on
// the calling thread, with at most `window` items worked ahead, so that
// memory stays bounded. Plain C++ threads.
#include <cstddef>
#include <functional>

namespace kzhost {

// work(i) runs on any thread, deliver(i) on the caller's in order 0, 1, ...;
// an exception from either stops the rest and is thrown again here.
void RunOrderedWork(std::size_t count, int threads, std::size_t window, const std::function<void(std::size_t)>& work,
                    const std::function<void(std::size_t)>& deliver);

// The threads to use: the machine's cores, at most `cap`, at least 1.
int WorkerThreads(int cap);

}  // namespace kzhost
