/*
 * Draws each number from one function-local Mersenne Twister that starts at seed 12345, so a run
 * that draws in the same order gets the same values until Seed restarts the sequence.
 */
#include "platform/core/Random.h"

#include <utility>

namespace emberloft {
namespace {
std::mt19937& Gen() {
    static std::mt19937 g(12345u);
    return g;
}
}  // namespace

void Random::Seed(std::uint32_t seed) { Gen().seed(seed); }
std::mt19937& Random::Engine() { return Gen(); }
float Random::Value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Gen()); }
float Random::Range(float a, float b) {
    if (b < a) std::swap(a, b);
    if (a == b) return a;
    float v = std::uniform_real_distribution<float>(a, b)(Gen());
    return v;
}
int Random::RangeInclusive(int a, int b) {
    if (b < a) std::swap(a, b);
    return std::uniform_int_distribution<int>(a, b)(Gen());
}
int Random::RangeExclusive(int a, int b) {
    // Leaves the generator untouched; otherwise (0, 3) yields 0, 1 or 2.
    if (b <= a) return a;
    return std::uniform_int_distribution<int>(a, b - 1)(Gen());
}

}  // namespace emberloft
