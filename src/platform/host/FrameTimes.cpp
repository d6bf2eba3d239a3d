#include "platform/host/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace emberloft {
namespace {
const double kStep = std::log(1.01);
}

void FrameTimes::Add(float ms) {
    if (!(ms >= 0.0f)) ms = 0.0f;
    ++count_;
    max_ = std::max(max_, ms);
    int bin = ms <= kSmallest ? 0 : static_cast<int>(std::log(ms / kSmallest) / kStep) + 1;
    bins_[static_cast<std::size_t>(std::clamp(bin, 0, kBins - 1))]++;
}

float FrameTimes::Percentile(double p) const {
    if (count_ == 0) return 0.0f;
    // The same rank as sorting every time and taking index p · (n - 1), rounded.
    const auto rank = static_cast<std::uint64_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(count_ - 1) + 0.5);
    std::uint64_t seen = 0;
    for (int b = 0; b < kBins; ++b) {
        seen += bins_[static_cast<std::size_t>(b)];
        if (seen > rank) {
            if (b == 0) return static_cast<float>(std::min<double>(kSmallest, max_));
            // The middle of the bin, never above the largest time seen.
            const double mid = kSmallest * std::exp((static_cast<double>(b) - 0.5) * kStep);
            return static_cast<float>(std::min<double>(mid, max_));
        }
    }
    return max_;
}

}  // namespace emberloft
