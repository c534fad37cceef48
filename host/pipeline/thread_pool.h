#pragma once
// Threads kept for work that comes once a picture, such as a decode: a task
// goes to a thread that is idle, or to one started for it, so that no task
// ever waits for another to end, and a batch of small pictures does not
// pay for a thread's start and end with each of them (about 1 ms under
// wine, more than the decode of a picture of 320 x 240). The threads end
// with the pool, once every task handed to it has ended. Plain C++ threads.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kzhost {

// The end of one task, to wait for: its thread no longer touches what the
// task used once Wait returns.
class TaskEnd {
public:
    void Wait();
    // What the task threw (nothing when it returned); after Wait.
    std::exception_ptr failure() const { return failure_; }

private:
    friend class ThreadPool;
    void Tell(std::exception_ptr failure);

    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::exception_ptr failure_;
};

class ThreadPool {
public:
    ThreadPool() = default;
    // Waits for the tasks handed to it, then ends its threads.
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Runs `task` on an idle thread, or on one started now; throws
    // std::system_error when that thread cannot be started (the task is
    // then not run). What the task throws is kept in its end.
    std::shared_ptr<TaskEnd> Run(std::function<void()> task);
    // The threads started so far.
    std::size_t threads() const;

private:
    struct Job {
        std::function<void()> task;
        std::shared_ptr<TaskEnd> end;
    };
    void Work();

    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Job> queue_;
    std::size_t idle_ = 0;  // threads waiting for a job
    bool ending_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace kzhost
