/*
 * Runs the pulse as one endless routine that sets the object's scale frame by frame. StartBounce
 * ends the running routine before it starts another, so two pulses never write the scale in turn.
 */
#include "ui/ScaleBounce.h"

#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

void ScaleBounce::Start() {
    if (start) StartBounce();
}

void ScaleBounce::StartBounce() {
    StopAllRoutines();
    StartRoutine(Pulse());
}

void ScaleBounce::StopBounce() { StopAllRoutines(); }

Routine ScaleBounce::Pulse() {
    // t is clamped at every step; a zero bounce time jumps straight to each phase's end.
    auto frac = [](float t, float span) { return span > 0 ? t / span : 1.0f; };
    while (true) {
        float t = 0;
        do {
            // Each phase waits a frame before it writes, so the endless loop yields even when both
            // times are 0.
            co_await NextFrame{};
            t = std::min(t + Time::deltaTime(), bounceTime);
            sceneObject()->SetLocalScale(Math::Lerp(normalScale, largeScale, frac(t, bounceTime)));
        } while (t < bounceTime);
        // t enters at bounceTime and runs down to 0: with 1.2 s, t = 0.6 is halfway between large
        // and small.
        do {
            co_await NextFrame{};
            t = std::max(t - Time::deltaTime(), 0.0f);
            sceneObject()->SetLocalScale(Math::Lerp(smallScale, largeScale, frac(t, bounceTime)));
        } while (t > 0);
        do {
            co_await NextFrame{};
            t = std::min(t + Time::deltaTime(), bounceTime / 2);
            sceneObject()->SetLocalScale(Math::Lerp(smallScale, normalScale, frac(t, bounceTime / 2)));
        } while (t < bounceTime / 2);
        co_await Seconds{waitTime};
    }
}

}  // namespace emberloft
