/*
 * Runs numbered items on several threads and delivers them in order on the calling thread. Workers
 * take the next number under one mutex and work without it, and the caller waits for each item's
 * done flag in turn. The window limits how far work may run ahead of delivery.
 */
#include "host/pictures/ordered_work.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace kzhost {

int WorkerThreads(int cap) {
    // The standard lets this return 0 when the count is unknown.
    const unsigned cores = std::thread::hardware_concurrency();
    const int n = cores == 0 ? 1 : static_cast<int>(cores);
    return n < cap ? n : cap < 1 ? 1 : cap;
}

void RunOrderedWork(std::size_t count, int threads, std::size_t window, const std::function<void(std::size_t)>& work,
                    const std::function<void(std::size_t)>& deliver) {
    if (threads <= 1 || count <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            work(i);
            deliver(i);
        }
        return;
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> done(count, 0);
    std::size_t next = 0, delivered = 0;
    bool stop = false;
    std::exception_ptr failure;

    auto worker = [&] {
        for (;;) {
            std::size_t item;
            {
                std::unique_lock<std::mutex> lock(mutex);
                // With a window of 4 and 2 items delivered, items up to number 5 may start. The
                // window must be at least 1, or no item could.
                changed.wait(lock, [&] { return stop || next >= count || next < delivered + window; });
                if (stop || next >= count) return;
                item = next++;
            }
            try {
                work(item);
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex);
                // Only the first failure is kept; the other workers end after their current item.
                if (!failure) failure = std::current_exception();
                stop = true;
                changed.notify_all();
                return;
            }
            std::lock_guard<std::mutex> lock(mutex);
            done[item] = 1;
            changed.notify_all();
        }
    };
    std::vector<std::thread> pool;
    // The workers use this function's locals, so they must be joined before it is left.
    auto finish = [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        changed.notify_all();
        for (std::thread& t : pool) t.join();
        pool.clear();
    };
    try {
        for (int t = 0; t < threads; ++t) pool.emplace_back(worker);
        for (std::size_t item = 0; item < count; ++item) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return stop || done[item] != 0; });
                if (failure) break;
            }
            // Called without the lock, so workers carry on meanwhile.
            deliver(item);
            std::lock_guard<std::mutex> lock(mutex);
            ++delivered;
            changed.notify_all();
        }
    } catch (...) {
        // Reached when `deliver` throws or a thread cannot be started.
        finish();
        throw;
    }
    finish();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace kzhost
