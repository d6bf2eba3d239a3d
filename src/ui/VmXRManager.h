#pragma once
// The phone-in-headset stereo mode: a countdown box asks the player to put the device in
// the headset, then the main camera looks straight ahead with a wide field of view and
// the host renders for the headset. The back key leaves; a reminder shows while it is on.
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Camera;
class SceneObject;

class VmXRManager : public Component {
public:
    static constexpr const char* vrDeviceName = "cardboard";
    static constexpr float vrFieldOfView = 120.0f;
    static constexpr float normalFieldOfView = 60.0f;
    static constexpr float countdownSeconds = 7.0f;

    /// Shown while VR mode is on.
    ObjectRef<SceneObject> vrMessage;
    /// The camera switched; unset: the scene's main camera.
    ObjectRef<Camera> mainCamera;

    /// The button's handler: the countdown box, unless another box is up (then nothing).
    void EnableVR();
    void DisableVR();
    Routine SwitchToVR();
    static bool IsVrOn();

protected:
    void Update() override;

private:
    Camera* TheCamera() const;
};

}  // namespace emberloft
