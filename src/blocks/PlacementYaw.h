#pragma once
// Facing of the kinds that turn toward the player when placed: the walking
// player's yaw snapped to a quarter turn, plus a per-kind offset.
#include <functional>

namespace emberloft {

class PlacementYaw {
public:
    /// Yaw of the player body's local rotation in degrees; set by the walking
    /// player. Unset reads as 0 (facing north).
    static std::function<float()> playerYaw;

    /// yaw in [0, 360), divided by 90, rounded half to even, times 90, plus offset.
    static int YRot(float yawDegrees, int offset);
    /// The same with the player's current yaw.
    static int FromPlayer(int offset);
};

}  // namespace emberloft
