#include "ui/Bounce.h"

#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace emberloft {

// The end points are recorded at Start, once the scene has set the fields; enabling
// the component later restarts the cycle from the first leg with the same end points.
void Bounce::Start() {
    startTime = static_cast<float>(Time::time());
    if (goToTarget) {
        startPosition = sceneObject()->position();
        if (SceneObject* t = targetTransform.Get()) targetPosition = t->position();
    } else {
        rectTransform = FindComponent<RectTransform>();
        if (RectTransform* rt = rectTransform.Get()) {
            rt->anchorOffset = {0, 0};
            width = rt->width();
        }
        startPosition = Vector3(0);
        targetPosition = Vector3(width * percent, 0, 0);
    }
    recorded_ = true;
    Restart();
}

void Bounce::OnSwitchedOn() {
    if (recorded_) Restart();
}

void Bounce::OnSwitchedOff() { StopAllRoutines(); }

void Bounce::Restart() {
    StopAllRoutines();
    StartRoutine(Go());
}

void Bounce::Place(const Vector3& p) {
    if (goToTarget) {
        sceneObject()->SetPosition(p);
    } else if (RectTransform* rt = rectTransform.Get()) {
        rt->anchorOffset = {p.x, p.y};
    }
}

Routine Bounce::Leg(Vector3 from, Vector3 to) {
    float timer = 0;
    while (timer < frequency) {
        co_await NextFrame{};
        timer += Time::deltaTime();
        Place(Math::Lerp(from, to, frequency > 0 ? timer / frequency : 1.0f));
    }
}

Routine Bounce::Go() {
    if (delay > 0) co_await Seconds{delay};
    while (true) {
        co_await Leg(startPosition, targetPosition);
        if (moveWaitTime > 0) co_await Seconds{moveWaitTime};
        co_await Leg(targetPosition, startPosition);
        if (moveBackWaitTime > 0) co_await Seconds{moveBackWaitTime};
        // A zero-length leg must still give the frame back.
        if (frequency <= 0) co_await NextFrame{};
    }
}

}  // namespace emberloft
