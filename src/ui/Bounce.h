#pragma once
// Moves an object, or a UI element, back and forth between two points forever:
// leg A start → target, pause, leg B back, pause, and again. World mode moves the
// object's world position to targetTransform's; UI mode slides the element's anchored
// position by a fraction of its width.
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class SceneObject;
class RectTransform;

class Bounce : public Component {
public:
    ObjectRef<SceneObject> targetTransform;
    bool goToTarget = true;
    /// Seconds per leg.
    float frequency = 2.0f;
    float moveWaitTime = 0.0f;
    float moveBackWaitTime = 0.0f;
    float delay = 0.0f;
    /// UI mode: travel as a fraction of the element's width.
    float percent = 0.0f;
    Vector3 targetPosition{0};
    Vector3 startPosition{0};
    float width = 0.0f;
    float startTime = 0.0f;
    ObjectRef<RectTransform> rectTransform;

protected:
    void Start() override;
    void OnSwitchedOn() override;
    void OnSwitchedOff() override;

private:
    void Restart();
    Routine Go();
    Routine Leg(Vector3 from, Vector3 to);
    void Place(const Vector3& p);
    bool recorded_ = false;
};

}  // namespace emberloft
