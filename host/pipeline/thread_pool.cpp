#include "host/pipeline/thread_pool.h"

#include <utility>

namespace kzhost {

void TaskEnd::Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return done_; });
}

void TaskEnd::Tell(std::exception_ptr failure) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        failure_ = std::move(failure);
        done_ = true;
    }
    ended_.notify_all();
}

ThreadPool::~ThreadPool() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ending_ = true;
    }
    queued_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

std::shared_ptr<TaskEnd> ThreadPool::Run(std::function<void()> task) {
    auto end = std::make_shared<TaskEnd>();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Every idle thread has a job waiting for it already: one more
        // thread, started before the job is queued, so that a thread that
        // cannot be started leaves nothing behind.
        if (idle_ <= queue_.size()) threads_.emplace_back([this] { Work(); });
        queue_.push_back({std::move(task), end});
    }
    queued_.notify_one();
    return end;
}

std::size_t ThreadPool::threads() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return threads_.size();
}

void ThreadPool::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++idle_;
    for (;;) {
        queued_.wait(lock, [this] { return ending_ || !queue_.empty(); });
        // The jobs queued are run before the pool ends.
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        --idle_;
        lock.unlock();
        std::exception_ptr failure;
        try {
            job.task();
        } catch (...) {
            failure = std::current_exception();
        }
        job.task = nullptr;  // what the task held goes before its end is told
        // Idle again before the end is told: the next task of a caller who
        // waits for each end goes to this thread.
        lock.lock();
        ++idle_;
        lock.unlock();
        job.end->Tell(failure);
        lock.lock();
    }
}

}  // namespace kzhost
