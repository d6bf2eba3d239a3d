#pragma once
// Wobbles a UI element about its z axis in bursts: the wobble swells over shakeTime,
// fades over shakeTime, then the element rests upright for waitTime.
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class RectTransform;

class ExclamationShaker : public Component {
public:
    /// Largest wobble angle in degrees.
    float rotationSize = 15.0f;
    /// Speed of the wobble's sine phase (radians per second).
    float rotationSpeed = 20.0f;
    float shakeTime = 1.0f;
    float waitTime = 2.0f;
    float sineVal = 0.0f;
    ObjectRef<RectTransform> rectTransform;

    /// The element's current wobble in degrees (0 when upright).
    float CurrentAngle() const { return angle_; }

protected:
    void OnAdded() override;
    void Update() override;
    void OnSwitchedOn() override;
    void OnSwitchedOff() override;

private:
    Routine Cycle();
    void SetAngle(float degrees);
    float angle_ = 0.0f;
};

}  // namespace emberloft
