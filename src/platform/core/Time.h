#pragma once
// Frame time as the game reads it, from the current host's context. The host writes these
// once per frame (and per fixed step); game code only reads them, except timeScale.
#include <cstdint>

#include "platform/core/HostContext.h"

namespace emberloft {

struct Time {
    /// Scaled seconds of the current frame (0 while timeScale is 0).
    static float& deltaTime() { return Now().deltaTime; }
    /// Unscaled seconds of the current frame.
    static float& realDeltaTime() { return Now().realDeltaTime; }
    /// The physics step (seconds of scaled time per fixed step).
    static float& fixedDeltaTime() { return Now().fixedDeltaTime; }
    /// Scaled seconds since start.
    static double& time() { return Now().time; }
    /// Unscaled seconds since start.
    static double& realTime() { return Now().realTime; }
    /// Scaled time up to the last fixed step.
    static double& physicsTime() { return Now().physicsTime; }
    /// Frames started since start (the first frame is 1).
    static std::int64_t& frameCount() { return Now().frameCount; }
    /// Global time scale; 0 pauses scaled time (routines waiting on Seconds, physics).
    static float& timeScale() { return Now().timeScale; }
    /// True while the fixed-step callbacks run.
    static bool& inPhysicsStep() { return Now().inPhysicsStep; }

private:
    static TimeState& Now() { return HostContext::Current().time; }
};

}  // namespace emberloft
