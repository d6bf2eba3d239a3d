/*
 * Checks the frame time statistics against exact answers from a sorted list of the same samples,
 * and then at the edges: no samples, zero, negative and huge times.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/host/FrameTimes.h"

namespace emberloft {
namespace {

// Against sorting every time: the percentiles agree within the 1 % of a bin.
TEST(FrameTimes, PercentilesMatchSortingWithinOnePercentAndTheMaximumExactly) {
    std::mt19937 rng(5);
    std::lognormal_distribution<float> spread(-1.0f, 0.8f);
    for (int n : {1, 2, 7, 1000, 100000}) {
        SCOPED_TRACE(n);
        FrameTimes t;
        std::vector<float> all;
        for (int i = 0; i < n; ++i) {
            float ms = spread(rng);
            all.push_back(ms);
            t.Add(ms);
        }
        std::sort(all.begin(), all.end());
        EXPECT_EQ(t.Count(), static_cast<std::uint64_t>(n));
        EXPECT_EQ(t.Max(), all.back());
        for (double p : {0.0, 0.5, 0.99, 1.0}) {
            // Takes the nearest rank by adding a half and cutting off: for n = 7 and p = 0.99 that
            // is 5.94 + 0.5 = 6.44, so index 6, the largest.
            float exact = all[static_cast<std::size_t>(p * static_cast<double>(n - 1) + 0.5)];
            // The tolerance of 1.1 % leaves a little room for rounding on top of the bin width.
            EXPECT_NEAR(t.Percentile(p), exact, exact * 0.011f) << p;
        }
    }
}

TEST(FrameTimes, EmptyTinyAndHugeTimes) {
    FrameTimes t;
    EXPECT_EQ(t.Percentile(0.5), 0.0f);
    t.Add(0.0f);
    t.Add(-1.0f);  // a clock step back counts as nothing
    EXPECT_EQ(t.Percentile(1.0), 0.0f);
    t.Add(1.0e9f);
    EXPECT_EQ(t.Max(), 1.0e9f);
    // Only a lower bound is asked of the percentile here, while the maximum must be exact even for
    // such a time.
    EXPECT_GT(t.Percentile(1.0), 1000.0f);
}

}  // namespace
}  // namespace emberloft
