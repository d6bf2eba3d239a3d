#pragma once
// Turns the player's body (yaw) and camera (pitch) from the look input, or, in the
// headset mode, turns the body with the head. Held by the walking controller.
#include "platform/core/Math.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class SceneObject;

class MouseLook {
public:
    float MinimumX = -90.0f;
    float MaximumX = 90.0f;
    float xSpeed = 3.0f;
    float ySpeed = 2.0f;
    Quaternion m_CharacterTargetRot{1, 0, 0, 0};
    Quaternion m_CameraTargetRot{1, 0, 0, 0};
    ObjectRef<SceneObject> camHolder;
    bool xrPreviousEnabled = false;

    /// Keeps camHolder and takes the current local rotations of body and camera as the targets.
    void Init(SceneObject* character, SceneObject* camera, SceneObject* holder);
    /// One look step; applies the targets at once (no smoothing).
    void LookRotation(SceneObject* character, SceneObject* camera);
    /// Limits the pitch of a rotation about x to [MinimumX, MaximumX].
    Quaternion ClampRotationAroundXAxis(Quaternion q) const;
};

}  // namespace emberloft
