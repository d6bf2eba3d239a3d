#pragma once
// A compass needle: each frame the compass object turns to look at the world point
// (0, 0, 10), and the needle turns in the screen plane by the compass's heading.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class SceneObject;
class RectTransform;

class Compass : public Component {
public:
    ObjectRef<RectTransform> CompassNeedle;
    ObjectRef<SceneObject> compassTransform;
    /// Kept for the scene's layout; the needle always points at (0, 0, 10).
    Vector3 northDirection{0, 0, 10};

protected:
    void Update() override;
};

}  // namespace emberloft
