/*
 * Snaps a yaw to the nearest quarter turn and adds the kind's offset.
 */
#include "blocks/PlacementYaw.h"

#include <cmath>

#include "platform/core/Math.h"

namespace emberloft {

std::function<float()> PlacementYaw::playerYaw;

int PlacementYaw::YRot(float yawDegrees, int offset) {
    if (!std::isfinite(yawDegrees)) yawDegrees = 0.0f;
    const float yaw = Math::WrapBelow(yawDegrees, 360.0f);
    // With offset 0, 45 gives 0 and 135 gives 180; 350 gives 360, not 0.
    return static_cast<int>(Math::RoundHalfEven(yaw / 90.0f)) * 90 + offset;
}

int PlacementYaw::FromPlayer(int offset) { return YRot(playerYaw ? playerYaw() : 0.0f, offset); }

}  // namespace emberloft
