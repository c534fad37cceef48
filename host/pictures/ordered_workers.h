#pragma once
// Jobs done on any thread, their results delivered in order. Job `index`
// runs on one of the pool's threads (or at once on the caller's, with one
// thread) and gives back its delivery, which runs once every job before it
// is delivered, one delivery at a time. A caller submitting a job waits
// while too many are submitted and not yet delivered (of those that need no
// job still to be submitted: a job waiting for one the caller has yet to
// submit does not hold the caller back, or it could wait for itself): the
// jobs in flight, and what they hold, stay bounded, also when the
// deliveries are slower than the jobs (a slow sink). The first failure of
// any job or delivery is kept, later jobs are dropped, and Wait throws it.
// Plain C++ threads.
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "host/pictures/picture_types.h"

namespace kzhost {

class OrderedWorkers {
public:
    using Delivery = std::function<void()>;
    using Job = std::function<Delivery()>;

    // `threads` 1: every job on the caller's thread, no thread started.
    // Throws std::system_error when a thread cannot be started.
    OrderedWorkers(int threads, std::size_t mostInFlight);
    // Stops: jobs not started are dropped.
    ~OrderedWorkers();
    OrderedWorkers(const OrderedWorkers&) = delete;
    OrderedWorkers& operator=(const OrderedWorkers&) = delete;

    // Job `index` (every index from 0 up once, in any order). Waits while
    // `mostInFlight` jobs are submitted and not yet delivered (as said
    // above); a job that throws is the failure. Never throws itself.
    void Submit(std::size_t index, Job job) noexcept;
    // Until the deliveries of jobs 0 to count - 1 are done; throws the
    // first failure. `progress` (the share delivered) runs on this thread.
    void Wait(std::size_t count, const ProgressFn& progress = {});
    // The caller's own failure, kept as the first one if it is.
    void Fail(std::exception_ptr error) noexcept;
    // Starts again from job 0, as if nothing had been submitted: the jobs
    // not started are dropped, those running are waited for, and their
    // deliveries dropped with every one not yet made. A failure is kept.
    void Restart() noexcept;

private:
    void Run(std::size_t index, Job& job) noexcept;
    void Deliver(std::unique_lock<std::mutex>& lock);
    void Worker();
    std::size_t Held() const;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::size_t, Job> queue_;           // submitted, not started: lowest index first
    std::map<std::size_t, Delivery> done_;       // done, waiting for the jobs before them
    std::size_t inFlight_ = 0;                   // submitted, not yet done
    std::vector<bool> submitted_;                // by index
    std::size_t firstUnsubmitted_ = 0;           // every job below it submitted
    std::size_t mostInFlight_;
    std::size_t delivered_ = 0;                  // jobs 0 to delivered_ - 1 delivered
    bool delivering_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::vector<std::thread> threads_;
};

}  // namespace kzhost
