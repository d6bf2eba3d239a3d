#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Noise.h"
#include "platform/core/Random.h"

namespace emberloft {
namespace {

TEST(RandomTest, SameSeedSameSequence) {
    Random::Seed(7);
    int a[5];
    for (int& v : a) v = Random::RangeInclusive(0, 1000);
    Random::Seed(7);
    for (int v : a) EXPECT_EQ(Random::RangeInclusive(0, 1000), v);
}

TEST(RandomTest, InclusiveRangesReachBothEnds) {
    Random::Seed(1);
    bool lo = false, hi = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::RangeInclusive(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LE(v, 6);
        lo |= v == 3;
        hi |= v == 6;
        float f = Random::Range(-1.5f, 2.0f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.0f);
        int e = Random::RangeExclusive(0, 4);
        ASSERT_GE(e, 0);
        ASSERT_LT(e, 4);
    }
    EXPECT_TRUE(lo && hi);
    EXPECT_EQ(Random::RangeExclusive(5, 5), 5);
}

TEST(NoiseTest, SmoothDeterministicAndInUnitRange) {
    float lo = 1, hi = 0;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 50; ++j) {
            float x = static_cast<float>(i) * 0.137f, y = static_cast<float>(j) * 0.291f;
            float n = Noise::Perlin(x, y);
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            ASSERT_EQ(n, Noise::Perlin(x, y));
            // Smooth: a tiny step changes the value only a little.
            ASSERT_LT(std::fabs(Noise::Perlin(x + 0.001f, y) - n), 0.01f);
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
    }
    // Uses most of the range.
    EXPECT_LT(lo, 0.2f);
    EXPECT_GT(hi, 0.8f);
}

}  // namespace
}  // namespace emberloft
