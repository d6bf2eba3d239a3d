/*
 * Wobbles an element through the routine Cycle, which starts when the component is switched on and
 * stops when it is switched off. Update advances the phase in sineVal, Cycle multiplies its sine
 * by an eased amplitude, and SetAngle records and applies the product. The phase keeps running
 * during the rest, so a burst can begin at any point of the swing.
 */
#include "ui/ExclamationShaker.h"

#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace emberloft {

namespace {
// Eases from `from` to `to` as t goes 0 → 1, flat at both ends.
float SmoothStep(float from, float to, float t) {
    t = Math::ClampUnit(t);
    // The curve is 3t² - 2t³: t = 0.25 gives 0.15625, so easing from 0 to 15 yields about 2.34.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}
}  // namespace

void ExclamationShaker::OnAdded() { rectTransform = FindComponent<RectTransform>(); }

void ExclamationShaker::Update() { sineVal += Time::deltaTime() * rotationSpeed; }

void ExclamationShaker::OnSwitchedOn() {
    sineVal = 0;
    // Stops any earlier Cycle first, since two running at once would both set the angle.
    StopAllRoutines();
    StartRoutine(Cycle());
}

void ExclamationShaker::OnSwitchedOff() { StopAllRoutines(); }

void ExclamationShaker::SetAngle(float degrees) {
    angle_ = degrees;
    SceneObject* target = rectTransform ? rectTransform->sceneObject() : sceneObject();
    target->SetLocalRotation(Math::Euler(0, 0, degrees));
}

Routine ExclamationShaker::Cycle() {
    while (true) {
        // Burst: the wobble's size eases up to rotationSize and back down to nothing.
        float t = 0;
        // Ends the swell only after a pass with t at exactly shakeTime, so even a long frame gets
        // the full amplitude before the fade starts.
        bool full = false;
        while (!full) {
            t += Time::deltaTime();
            if (t > shakeTime) {
                t = shakeTime;
                full = true;
            }
            SetAngle(std::sin(sineVal) * SmoothStep(0, rotationSize, shakeTime > 0 ? t / shakeTime : 1.0f));
            // Reached at least once per cycle, so the endless loop gives the frame back even when
            // shakeTime and waitTime are zero.
            co_await NextFrame{};
        }
        while (t > 0) {
            t -= Time::deltaTime();
            // The last step can take t below zero; the floor makes that pass end at no wobble.
            float m = shakeTime > 0 ? std::max(t, 0.0f) / shakeTime : 0.0f;
            SetAngle(std::sin(sineVal) * SmoothStep(0, rotationSize, m));
            co_await NextFrame{};
        }
        // Rest upright, counted frame by frame.
        SetAngle(0);
        float waited = 0;
        while (waited < waitTime) {
            co_await NextFrame{};
            waited += Time::deltaTime();
        }
    }
}

}  // namespace emberloft
