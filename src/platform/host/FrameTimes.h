#pragma once
// Frame times of a run of any length in fixed memory: a histogram of 1 % wide bins, so
// a percentile is known to within 1 %, and the exact maximum. A long session keeping
// every frame's time would grow without end.
#include <array>
#include <cstdint>

namespace emberloft {

class FrameTimes {
public:
    void Add(float ms);
    std::uint64_t Count() const { return count_; }
    float Max() const { return max_; }
    /// The time below which the fraction p (0..1) of frames lie; 0 before any frame.
    float Percentile(double p) const;

private:
    static constexpr int kBins = 2400;          // 1 µs to beyond 20 s in 1 % steps
    static constexpr double kSmallest = 0.001;  // ms
    std::array<std::uint32_t, kBins> bins_{};
    std::uint64_t count_ = 0;
    float max_ = 0.0f;
};

}  // namespace emberloft
