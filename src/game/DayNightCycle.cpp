#include "game/DayNightCycle.h"

#include <cmath>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

Camera* DayNightCycle::Cam() const { return mainCam ? mainCam.Get() : Camera::main(); }

void DayNightCycle::OnStart() {
    if (Camera* cam = Cam()) cam->backgroundColor = dayColor;
    RenderSettings::fogTint() = dayColor;
    if (directionalLight) directionalLight->intensity = dayDirectionalIntensity;
    RenderSettings::ambientStrength() = dayAmbientIntenstiy;
}

void DayNightCycle::OnUpdate(float deltaTime) {
    Camera* cam = Cam();
    // The body is kept at the camera on every frame, holds included: otherwise the sun
    // would be left behind as the player walks through a two-minute day.
    if (celestialBody && cam && cam->sceneObject()) celestialBody->SetPosition(cam->sceneObject()->position());
    if (delayCount < delayLength) {
        delayCount += deltaTime;
        return;
    }
    if (dayTransitionTime <= 0.0f) return;  // no transition to run

    time += deltaTime;
    // The blend repeats every two transitions; wrapping keeps the clock precise over long sessions.
    const float period = 2.0f * dayTransitionTime;
    if (time >= period) time -= period * std::floor(time / period);
    const float b = Math::BounceBetween(time, dayTransitionTime) / dayTransitionTime;

    if (b > prevLerp && !dayDelay) {
        dayDelay = true;
        nightDelay = false;
        delayLength = static_cast<float>(dayLength);
        delayCount = 0.0f;
    } else if (b < prevLerp && !nightDelay) {
        nightDelay = true;
        dayDelay = false;
        delayLength = static_cast<float>(nightLength);
        delayCount = 0.0f;
    }

    prevLerp = b;
    RenderSettings::fogTint() = Color::Lerp(dayColor, nightColor, b);
    if (cam) cam->backgroundColor = RenderSettings::fogTint();
    if (directionalLight)
        directionalLight->intensity = Math::Lerp(dayDirectionalIntensity, nightDirectionalIntensity, b);
    RenderSettings::ambientStrength() = Math::Lerp(dayAmbientIntenstiy, nightAmbientIntensity, b);

    if (celestialBody) {
        const float degrees = 180.0f / dayTransitionTime * deltaTime;
        celestialBody->SetLocalRotation(celestialBody->localRotation() * Math::RotationAbout(degrees, Vec3::left));
    }
}

}  // namespace emberloft
