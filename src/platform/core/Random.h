#pragma once
// The game's uniform random source: one seedable generator, so a headless run
// with a fixed seed is reproducible.
#include <cstdint>
#include <random>

namespace emberloft {

class Random {
public:
    static void Seed(std::uint32_t seed);
    /// Uniform float in [0, 1].
    static float Value();
    /// Uniform float in [a, b] (order of a and b does not matter).
    static float Range(float a, float b);
    /// Uniform integer in [a, b], both ends included.
    static int RangeInclusive(int a, int b);
    /// Uniform integer in [a, b), like an index range; returns a when b <= a.
    static int RangeExclusive(int a, int b);
    static std::mt19937& Engine();
};

}  // namespace emberloft
