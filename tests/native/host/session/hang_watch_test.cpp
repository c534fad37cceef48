// A plug-in quiet for the whole period is a suspect; any call, a callback
// still inside (waiting for kzhost) or processor time in use clears it and
// starts the period again.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "host/session/hang_watch.h"

namespace kzhost {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct Sample {
    std::uint64_t calls;
    std::int32_t inside;
    milliseconds processor;
};

// One sample a second from t = 1 s; the first sample at which the watch
// suspects a hang (0: none).
int FirstSuspectSecond(const std::vector<Sample>& samples) {
    const auto start = std::chrono::steady_clock::time_point{} + seconds(100);
    HangWatch watch(start);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& sample = samples[i];
        if (watch.Suspect(start + seconds(i + 1), PluginActivity{sample.calls, sample.inside}, sample.processor)) {
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

// `n` samples of the same state.
std::vector<Sample> Still(int n, Sample sample = {7, 0, milliseconds(300)}) {
    return std::vector<Sample>(static_cast<std::size_t>(n), sample);
}

TEST(KzhostHangWatch, SuspectsAPluginQuietForThePeriodOnly) {
    constexpr int period = HangWatch::kQuietSeconds;
    // Quiet from the first sample on: the period counts from it.
    EXPECT_EQ(FirstSuspectSecond(Still(period + 3)), period + 1);
    EXPECT_EQ(FirstSuspectSecond(Still(period)), 0);

    // Processor time below what a sampling thread takes is quiet.
    std::vector<Sample> idle;
    for (int i = 0; i < period + 3; ++i) idle.push_back({7, 0, milliseconds(300 + 5 * i)});
    EXPECT_EQ(FirstSuspectSecond(idle), period + 1);
}

TEST(KzhostHangWatch, AnyActivityClearsTheSuspicion) {
    constexpr int period = HangWatch::kQuietSeconds;
    struct Case {
        const char* name;
        Sample active;  // what the samples after the first show
    } cases[] = {
        {"a callback waiting for kzhost", {7, 1, milliseconds(300)}},
        {"processor time in use", {7, 0, milliseconds(0)}},  // filled in below: rising time
        {"calls going on", {0, 0, milliseconds(300)}},       // filled in below: rising calls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Sample> samples;
        for (int i = 0; i < 3 * period; ++i) {
            Sample sample = c.active;
            if (sample.processor == milliseconds(0)) sample.processor = milliseconds(300 + 100 * i);
            if (sample.calls == 0) sample.calls = 7 + static_cast<std::uint64_t>(i);
            samples.push_back(sample);
        }
        EXPECT_EQ(FirstSuspectSecond(samples), 0);
    }

    // Activity just before the period ends starts it again.
    std::vector<Sample> resumed = Still(period - 1);
    resumed.push_back({8, 0, milliseconds(300)});
    const std::vector<Sample> after = Still(period + 1, {8, 0, milliseconds(300)});
    resumed.insert(resumed.end(), after.begin(), after.end());
    EXPECT_EQ(FirstSuspectSecond(resumed), 2 * period);
}

}  // namespace
}  // namespace kzhost
