/*
 * Jobs run on a pool fed by a map ordered by index, and their deliveries run strictly in index
 * order on whichever thread finishes the next one due. Submit queues a job, Worker takes the
 * lowest index and calls Run, and Run stores the delivery and lets Deliver drain those that are
 * next. One mutex guards the shared state, and one condition variable announces its changes to
 * workers, submitters and waiters alike, hence notify_all throughout. Neither a job nor a delivery
 * runs with the lock held.
 */
#include "host/pictures/ordered_workers.h"

#include <algorithm>
#include <chrono>

namespace kzhost {
namespace {

// How often Wait tells its progress.
constexpr auto kProgressEvery = std::chrono::milliseconds(50);

}  // namespace

OrderedWorkers::OrderedWorkers(int threads, std::size_t mostInFlight)
    : mostInFlight_(std::max<std::size_t>(1, mostInFlight)) {
    // With no threads in the pool, Submit runs the job itself.
    if (threads <= 1) return;
    try {
        for (int t = 0; t < threads; ++t) threads_.emplace_back([this] { Worker(); });
    } catch (...) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        // The destructor does not run for a constructor that throws, and destroying a joinable
        // std::thread ends the program, so the threads already started are joined here.
        for (std::thread& t : threads_) t.join();
        throw;
    }
}

OrderedWorkers::~OrderedWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
}

// The jobs submitted and not yet delivered that the deliveries will clear
// with no job still to come: in flight, being delivered, or done and
// waiting for jobs before them that are all submitted. (The lock held.)
std::size_t OrderedWorkers::Held() const {
    // With jobs 0 and 2 submitted, 0 running and 2 done, firstUnsubmitted_ is 1: job 2 is not
    // counted and the result is 1.
    std::size_t held = inFlight_ + (delivering_ ? 1 : 0);
    for (auto done = done_.begin(); done != done_.end() && done->first < firstUnsubmitted_; ++done) ++held;
    return held;
}

void OrderedWorkers::Submit(std::size_t index, Job job) noexcept {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return failure_ || Held() < mostInFlight_; });
    if (failure_) return;
    try {
        if (submitted_.size() <= index) submitted_.resize(index + 1);
    } catch (...) {
        failure_ = std::current_exception();
        changed_.notify_all();
        return;
    }
    submitted_[index] = true;
    while (firstUnsubmitted_ < submitted_.size() && submitted_[firstUnsubmitted_]) ++firstUnsubmitted_;
    ++inFlight_;
    if (threads_.empty()) {
        // Run takes the same mutex, which is not recursive.
        lock.unlock();
        Run(index, job);
        return;
    }
    try {
        queue_.emplace(index, std::move(job));
    } catch (...) {
        --inFlight_;
        if (!failure_) failure_ = std::current_exception();
    }
    changed_.notify_all();
}

void OrderedWorkers::Run(std::size_t index, Job& job) noexcept {
    Delivery delivery;
    std::exception_ptr error;
    try {
        delivery = job();
    } catch (...) {
        error = std::current_exception();
    }
    Job().swap(job);  // what the job held goes before it waits for delivery
    std::unique_lock<std::mutex> lock(mutex_);
    // The count drops and the delivery is stored under one hold of the lock, so Restart cannot see
    // zero in flight while a delivery is still on its way into done_.
    --inFlight_;
    if (!error) {
        try {
            done_.emplace(index, std::move(delivery));
        } catch (...) {
            error = std::current_exception();
        }
    }
    if (error && !failure_) failure_ = error;
    changed_.notify_all();
    Deliver(lock);
}

// Every delivery that is next in order, by one thread at a time, the lock
// let go while each runs.
void OrderedWorkers::Deliver(std::unique_lock<std::mutex>& lock) {
    // The thread already delivering looks at done_ again after each delivery and clears the flag
    // under the lock, so what Run has just stored is not missed. If jobs finish as 2, 0, 1, the
    // last one brings out 1 and then 2.
    if (delivering_) return;
    delivering_ = true;
    for (auto next = done_.begin(); !failure_ && !stopping_ && next != done_.end() && next->first == delivered_;
         next = done_.begin()) {
        Delivery delivery = std::move(next->second);
        done_.erase(next);
        lock.unlock();
        std::exception_ptr error;
        try {
            delivery();
        } catch (...) {
            error = std::current_exception();
        }
        // What the delivery holds is released before the lock is taken and a waiting Submit is
        // woken.
        delivery = nullptr;
        lock.lock();
        if (error && !failure_) failure_ = error;
        if (!error) ++delivered_;
        changed_.notify_all();
    }
    delivering_ = false;
}

void OrderedWorkers::Worker() {
    for (;;) {
        std::size_t index;
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            index = queue_.begin()->first;
            job = std::move(queue_.begin()->second);
            queue_.erase(queue_.begin());
            if (failure_) {
                // A dropped job must leave the count too, or Restart would wait for it for ever.
                --inFlight_;
                changed_.notify_all();
                continue;
            }
        }
        Run(index, job);
    }
}

void OrderedWorkers::Fail(std::exception_ptr error) noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_) failure_ = error;
    changed_.notify_all();
}

void OrderedWorkers::Restart() noexcept {
    std::unique_lock<std::mutex> lock(mutex_);
    inFlight_ -= queue_.size();
    queue_.clear();
    // A job counts in flight until its delivery is kept; a delivery under
    // way may still write.
    changed_.wait(lock, [&] { return inFlight_ == 0 && !delivering_; });
    done_.clear();
    delivered_ = 0;
    changed_.notify_all();
}

void OrderedWorkers::Wait(std::size_t count, const ProgressFn& progress) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!failure_ && delivered_ < count) {
        changed_.wait_for(lock, kProgressEvery);
        if (progress && count > 0) {
            const double share = static_cast<double>(delivered_) / static_cast<double>(count);
            // The lock is let go so that a slow progress call does not hold up the workers; the
            // loop tests its condition again afterwards.
            lock.unlock();
            progress(share);
            lock.lock();
        }
    }
    if (failure_) std::rethrow_exception(failure_);
}

}  // namespace kzhost
