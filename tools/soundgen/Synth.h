#pragma once
// Small synthesis parts: a seeded noise source, a state-variable filter, envelopes,
// and Render(), which plays a voice (a function of the time since its start) into a wave.
// Everything is deterministic: the same build writes the same files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "Wave.h"

namespace emberloft::soundgen {

constexpr double kTau = 6.283185307179586;

class Rng {
public:
    explicit Rng(std::uint32_t seed) : s_(seed * 2654435761u + 1u) {}
    /// Uniform in [0, 1).
    float Uniform() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_ >> 8) / 16777216.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Uniform(); }
    /// Uniform in [-1, 1): white noise.
    float Noise() { return Uniform() * 2.0f - 1.0f; }
    int Pick(int n) { return static_cast<int>(Uniform() * static_cast<float>(n)) % n; }

private:
    std::uint32_t s_;
};

/// A state-variable filter (trapezoidal form: stays stable while its cutoff moves).
class Svf {
public:
    void Set(double cutoff, double q, int rate) {
        cutoff = std::clamp(cutoff, 10.0, 0.45 * rate);
        g_ = std::tan(3.141592653589793 * cutoff / rate);
        k_ = 1.0 / std::max(q, 0.05);
        a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
        a2_ = g_ * a1_;
        a3_ = g_ * a2_;
    }
    void Process(double x) {
        double v3 = x - ic2_;
        double v1 = a1_ * ic1_ + a2_ * v3;
        double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        low = v2;
        band = v1;
        high = x - k_ * v1 - v2;
    }
    double low = 0, band = 0, high = 0;

private:
    double g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

/// A struck sound: a smooth rise over attack, then an exponential fall (decay = time to 1/e).
inline double Perc(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) {
        double x = std::sin(0.5 * 3.141592653589793 * t / attack);
        return x * x;
    }
    return std::exp(-(t - attack) / decay);
}

/// A held sound: smooth rise, hold, smooth release.
inline double Swell(double t, double attack, double hold, double release) {
    auto smooth = [](double x) { return x * x * (3 - 2 * x); };
    if (t < 0) return 0;
    if (t < attack) return smooth(t / attack);
    if (t < attack + hold) return 1;
    double r = (t - attack - hold) / release;
    return r < 1 ? smooth(1 - r) : 0;
}

inline double Midi(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

/// Adds voice(t) for t in [0, duration) at start seconds, times gain, panned (stereo waves).
/// The last 3 ms fade out, so a voice cut off at the end of its time never clicks.
inline void Render(Wave& w, double start, double duration, float gain, float pan,
                   const std::function<double(double)>& voice) {
    const long first = std::lround(start * w.rate);
    const long count = std::lround(duration * w.rate);
    const long fade = std::max(1L, std::min(count / 2, std::lround(0.003 * w.rate)));
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / w.rate;
        double g = gain;
        if (long left = count - 1 - i; left < fade)
            g *= 0.5 - 0.5 * std::cos(3.141592653589793 * double(left) / double(fade));
        w.AddPanned(first + i, static_cast<float>(voice(t) * g), pan);
    }
}

}  // namespace emberloft::soundgen
