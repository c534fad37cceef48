// The ordered workers: deliveries in the jobs' order whatever order the jobs
// come and finish in, never more jobs in flight than the bound (nor, when
// the deliveries are slow, waiting for them), and the first failure the
// one that Wait throws, nothing delivered after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <numeric>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/pictures/ordered_workers.h"

namespace {

using kzhost::OrderedWorkers;

TEST(OrderedWorkers, DeliversInOrderWhateverOrderTheJobsComeAndFinishIn) {
    for (int threads : {1, 2, 5}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            std::vector<std::size_t> order(40);
            std::iota(order.begin(), order.end(), 0);
            std::shuffle(order.begin(), order.end(), std::mt19937(seed));
            std::vector<std::size_t> delivered;  // deliveries run one at a time
            {
                OrderedWorkers workers(threads, 4);
                for (std::size_t index : order) {
                    workers.Submit(index, [index, seed, &delivered]() -> OrderedWorkers::Delivery {
                        // Jobs that take different times finish out of order.
                        for (unsigned spin = (index * 7 + seed) % 5; spin > 0; --spin) std::this_thread::yield();
                        return [index, &delivered] { delivered.push_back(index); };
                    });
                }
                workers.Wait(order.size());
            }
            std::vector<std::size_t> expected(order.size());
            std::iota(expected.begin(), expected.end(), 0);
            EXPECT_EQ(delivered, expected) << threads << " threads, seed " << seed;
        }
    }
}

TEST(OrderedWorkers, NeverHoldsMoreJobsInFlightThanTheBound) {
    for (int threads : {1, 2, 4}) {
        const std::size_t bound = 3;
        std::atomic<std::size_t> done{0};
        std::size_t mostInFlight = 0;
        OrderedWorkers workers(threads, bound);
        for (std::size_t index = 0; index < 24; ++index) {
            workers.Submit(index, [&done]() -> OrderedWorkers::Delivery {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++done;
                return [] {};
            });
            // Submitted and not yet done, at least: a job counts as done
            // here before the workers count it.
            mostInFlight = std::max(mostInFlight, index + 1 - done.load());
        }
        workers.Wait(24);
        EXPECT_LE(mostInFlight, bound) << threads << " threads";
        EXPECT_EQ(done.load(), 24u);
    }
}

// Deliveries far slower than their jobs (as JPEG's, which compress): the
// jobs done and waiting to be delivered count too, so the caller is held
// back and nothing piles up behind the deliveries. Job `index` runs only
// once its Submit has returned, when fewer than the bound were submitted and
// not delivered: all but `bound` - 1 of the jobs before it are delivered.
TEST(OrderedWorkers, SlowDeliveriesHoldTheCallerBack) {
    for (int threads : {2, 4}) {
        const std::size_t bound = 3, count = 200;
        std::atomic<std::size_t> delivered{0};
        std::atomic<std::size_t> mostAhead{0};
        std::atomic<unsigned> sink{0};
        OrderedWorkers workers(threads, bound);
        for (std::size_t index = 0; index < count; ++index) {
            workers.Submit(index, [&, index]() -> OrderedWorkers::Delivery {
                const std::size_t ahead = index + 1 - delivered.load();
                for (std::size_t most = mostAhead.load(); ahead > most && !mostAhead.compare_exchange_weak(most, ahead);) {
                }
                return [&] {
                    unsigned work = 0;
                    for (unsigned i = 0; i < 20000; ++i) work = work * 31 + i;  // slow, not timed
                    sink += work;
                    ++delivered;
                };
            });
        }
        workers.Wait(count);
        EXPECT_LE(mostAhead.load(), bound) << threads << " threads";
        EXPECT_EQ(delivered.load(), count);
    }
}

TEST(OrderedWorkers, WaitThrowsTheFirstFailureAndNothingIsDeliveredAfterIt) {
    for (int threads : {1, 3}) {
        std::mutex mutex;
        std::vector<std::size_t> delivered;
        OrderedWorkers workers(threads, 8);
        for (std::size_t index = 0; index < 8; ++index) {
            workers.Submit(index, [index, &mutex, &delivered]() -> OrderedWorkers::Delivery {
                if (index == 2) {
                    // Fails once the jobs before it are delivered.
                    for (;;) {
                        {
                            std::lock_guard<std::mutex> lock(mutex);
                            if (delivered.size() == 2) break;
                        }
                        std::this_thread::yield();
                    }
                    throw std::runtime_error("job 2");
                }
                return [index, &mutex, &delivered] {
                    // Job 4's delivery would fail too, but never comes.
                    if (index == 4) throw std::runtime_error("delivery 4");
                    std::lock_guard<std::mutex> lock(mutex);
                    delivered.push_back(index);
                };
            });
        }
        try {
            workers.Wait(8);
            ADD_FAILURE() << "no failure, " << threads << " threads";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "job 2") << threads << " threads";
        }
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(delivered, (std::vector<std::size_t>{0, 1})) << threads << " threads";
    }
}

}  // namespace
