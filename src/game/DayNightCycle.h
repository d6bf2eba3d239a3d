#pragma once
// Time of day: a long hold at full day, a dusk, a short hold at full night and a
// dawn, repeating (120 + 20 + 30 + 20 = 190 s with the defaults). The blend b runs
// 0 -> 1 over a dusk and back over a dawn; sky, fog, sun light and ambient light
// follow it, and the sun/moon body turns half a turn per transition. The game
// manager calls OnStart once and OnUpdate once per frame.
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Camera;
class Light;
class SceneObject;

class DayNightCycle : public Component {
public:
    Color dayColor{0.51171875f, 0.765625f, 0.921875f, 1.0f};
    Color nightColor{0.0f, 0.0f, 0.0f, 1.0f};
    float dayAmbientIntenstiy = 0.85f;
    float nightAmbientIntensity = 0.35f;
    float dayDirectionalIntensity = 1.0f;
    float nightDirectionalIntensity = 0.35f;
    float dayTransitionTime = 20.0f;
    float time = 0.0f;
    /// Falls back to the scene's main camera when not set.
    ObjectRef<Camera> mainCam;
    ObjectRef<Light> directionalLight;
    ObjectRef<SceneObject> celestialBody;
    bool dayDelay = false;
    bool nightDelay = false;
    float prevLerp = 0.0f;
    int dayLength = 120;
    int nightLength = 30;
    float delayLength = 0.0f;
    float delayCount = 0.0f;

    void OnStart();
    void OnUpdate(float deltaTime);

private:
    Camera* Cam() const;
};

}  // namespace emberloft
