#pragma once
// Frame time as the game reads it. The host writes these once per frame
// (and per fixed step); game code only reads them, except timeScale.
#include <cstdint>

namespace emberloft {

struct Time {
    /// Scaled seconds of the current frame (0 while timeScale is 0).
    static inline float deltaTime = 0.0f;
    /// Unscaled seconds of the current frame.
    static inline float unscaledDeltaTime = 0.0f;
    /// The physics step (seconds of scaled time per fixed step).
    static inline float fixedDeltaTime = 0.02f;
    /// Scaled seconds since start.
    static inline double time = 0.0;
    /// Unscaled seconds since start.
    static inline double unscaledTime = 0.0;
    /// Scaled time up to the last fixed step.
    static inline double fixedTime = 0.0;
    /// Frames started since start (the first frame is 1).
    static inline std::int64_t frameCount = 0;
    /// Global time scale; 0 pauses scaled time (routines waiting on Seconds, physics).
    static inline float timeScale = 1.0f;
    /// True while the fixed-step callbacks run.
    static inline bool inFixedTimeStep = false;

    static void Reset() {
        deltaTime = unscaledDeltaTime = 0.0f;
        fixedDeltaTime = 0.02f;
        time = unscaledTime = fixedTime = 0.0;
        frameCount = 0;
        timeScale = 1.0f;
        inFixedTimeStep = false;
    }
};

}  // namespace emberloft
