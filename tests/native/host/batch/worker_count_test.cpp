// How many workers a batch runs on: one a processor, within the memory's
// share, never more than the pictures; one means kzhost's own process.
#include "host/batch/worker_count.h"

#include <gtest/gtest.h>

namespace kzhost {
namespace {

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

TEST(WorkerCount, TheDefaultAndGivenJobsWithinTheirBounds) {
    const struct {
        int given;
        int processors;
        std::uint64_t memory;
        std::size_t pictures;
        int workers;
    } cases[] = {
        {0, 8, 16 * kGiB, 48, 8},   // one a processor
        {0, 8, 2 * kGiB, 48, 4},    // half of 2 GiB holds 4 workers' budgets
        {0, 8, 256u << 20, 48, 1},  // too little memory for two
        {0, 8, 0, 48, 1},           // memory unknown
        {0, 8, 16 * kGiB, 3, 3},    // no more than the pictures
        {0, 1, 16 * kGiB, 48, 1},   // one processor: in kzhost's own process
        {0, 200, 1024 * kGiB, 500, kMaxJobs},
        {12, 8, 2 * kGiB, 48, 12},  // --jobs as given
        {12, 8, 2 * kGiB, 5, 5},
        {1, 8, 16 * kGiB, 48, 1},
        {4, 8, 16 * kGiB, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.given) + " " + std::to_string(c.processors) + " " + std::to_string(c.pictures));
        EXPECT_EQ(WorkersFor(c.given, c.processors, c.memory, c.pictures), c.workers);
    }
}

TEST(WorkerCount, TheProcessorsAreSharedBetweenTheWorkers) {
    EXPECT_EQ(ProcessorsPerWorker(8, 8), 1);
    EXPECT_EQ(ProcessorsPerWorker(8, 3), 2);
    EXPECT_EQ(ProcessorsPerWorker(4, 12), 1);
    EXPECT_EQ(ProcessorsPerWorker(16, 1), 16);
}

}  // namespace
}  // namespace kzhost
