// The threads a batch keeps for its decodes: a task never waits for
// another, a thread that is idle again takes the next task, what a task
// throws is kept in its end, and the pool runs every task handed to it
// before its threads end.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "host/pipeline/thread_pool.h"

namespace kzhost {
namespace {

// A gate that tasks wait at until the test opens it.
class Gate {
public:
    void Open() {
        const std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void Pass() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

TEST(ThreadPool, ATaskNeverWaitsForAnotherAndAnIdleThreadTakesTheNext) {
    ThreadPool pool;
    Gate gate;
    const auto held = pool.Run([&] { gate.Pass(); });
    // The first still runs: the second gets a thread of its own and ends.
    bool ran = false;
    pool.Run([&] { ran = true; })->Wait();
    EXPECT_TRUE(ran);
    EXPECT_EQ(pool.threads(), 2u);
    // One after another, each waited for: the idle thread takes each one.
    for (int i = 0; i < 20; ++i) pool.Run([] {})->Wait();
    EXPECT_EQ(pool.threads(), 2u);
    gate.Open();
    held->Wait();
    EXPECT_FALSE(held->failure());
}

TEST(ThreadPool, WhatATaskThrowsIsKeptAndItsThreadGoesOn) {
    ThreadPool pool;
    const auto failed = pool.Run([] { throw std::runtime_error("the picture data is damaged"); });
    failed->Wait();
    ASSERT_TRUE(failed->failure());
    EXPECT_THROW(std::rethrow_exception(failed->failure()), std::runtime_error);
    bool ran = false;
    const auto next = pool.Run([&] { ran = true; });
    next->Wait();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(next->failure());
    EXPECT_EQ(pool.threads(), 1u);
}

TEST(ThreadPool, ThePoolRunsEveryTaskHandedToItBeforeItEnds) {
    std::atomic<int> ran{0};
    Gate gate;
    {
        ThreadPool pool;
        for (int i = 0; i < 6; ++i) {
            pool.Run([&, i] {
                if (i % 2 == 0) gate.Pass();
                ++ran;
                if (i == 3) throw std::runtime_error("a run that throws");
            });
        }
        gate.Open();
    }  // every task's end is waited for here, none of them told
    EXPECT_EQ(ran.load(), 6);
}

}  // namespace
}  // namespace kzhost
