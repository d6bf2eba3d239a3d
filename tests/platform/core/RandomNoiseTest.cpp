#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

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

// The fast slice noise must give stb's volume noise bit for bit: the terrain depends on
// every value. Points on and near cell edges, negative and large coordinates, the
// 256-cell wrap, and a sweep of the inputs the terrain and clouds actually form.
TEST(NoiseTest, SliceMatchesVolumeNoiseBitForBit) {
    struct Point {
        float x, y;
    };
    const Point points[] = {
        {0, 0},          {0.5f, 0.5f},       {-0.5f, 0.25f},       {1, 1},           {-1, -1},
        {0.999999f, 0},  {-0.000001f, 3},    {255.9999f, 1.5f},    {256, 256},       {257.25f, -256.75f},
        {-255.5f, 511},  {1023.37f, -77.1f}, {12345.678f, -9876.5f}, {-65536.3f, 70000.9f}, {1e6f + 0.5f, -1e6f},
        {-3.0e7f, 4.1e6f}, {0.1f, -0.1f},    {7.77f, 7.77f},       {-128.125f, 127.875f}, {33.3f, -0.0f},
    };
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    for (const Point& p : points) {
        SCOPED_TRACE(::testing::Message() << "at " << p.x << ", " << p.y);
        EXPECT_EQ(bits(Noise::Perlin(p.x, p.y)), bits(Noise::PerlinFromVolume(p.x, p.y)));
    }
    // The generator samples (cell + seed) * frequency for several frequencies and seeds.
    const float frequencies[] = {0.005f, 0.013f, 0.05f, 0.1f, 0.9f, 1.7f};
    const int seeds[] = {0, 1337, -4242, 90001};
    int mismatches = 0;
    for (float f : frequencies)
        for (int s : seeds)
            for (int x = -200; x <= 200; x += 3)
                for (int z = -200; z <= 200; z += 7) {
                    const float a = static_cast<float>(x + s) * f, b = static_cast<float>(z + s) * f;
                    if (bits(Noise::Perlin(a, b)) != bits(Noise::PerlinFromVolume(a, b))) ++mismatches;
                }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace emberloft
