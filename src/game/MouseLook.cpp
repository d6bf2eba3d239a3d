/*
 * Turns the body left and right and the camera up and down from the mouse, or lets a headset lead.
 * Mouse turns add up in two stored target rotations that Init takes from the objects, so Init
 * comes before the first LookRotation.
 */
#include "game/MouseLook.h"

#include <cmath>

#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "ui/SettingsController.h"

namespace emberloft {

namespace {
bool HeadsetOn() {
    Host* h = Host::Current();
    return h && h->vrEnabled();
}
}  // namespace

void MouseLook::Init(SceneObject* character, SceneObject* camera, SceneObject* holder) {
    camHolder = holder;
    if (character) m_CharacterTargetRot = character->localRotation();
    if (camera) m_CameraTargetRot = camera->localRotation();
}

void MouseLook::LookRotation(SceneObject* character, SceneObject* camera) {
    if (!character || !camera) return;
    if (HeadsetOn()) {
        if (!xrPreviousEnabled) {
            // The headset owns the camera from now on: start it level.
            xrPreviousEnabled = true;
            camera->SetLocalRotation(Quaternion(1, 0, 0, 0));
            return;
        }
        const float yaw = camera->localEulerAngles().y;
        // The holder turns back by the yaw the body takes on, so with the holder under the body
        // the view is not turned twice.
        if (SceneObject* holder = camHolder.Get()) holder->SetLocalRotation(Math::Euler(0, -yaw, 0));
        character->SetLocalRotation(Math::Euler(0, yaw, 0));
        return;
    }
    // Cleared here so that switching the headset on again levels the camera once more.
    xrPreviousEnabled = false;
    const float yawInput = Input::AxisValue("Mouse X");
    const float pitchInput = Input::AxisValue("Mouse Y");
    if (SceneObject* holder = camHolder.Get()) holder->SetLocalRotation(Quaternion(1, 0, 0, 0));
    const float sensitivity = SettingsController::Sensitivity();
    m_CharacterTargetRot = m_CharacterTargetRot * Math::Euler(0, yawInput * xSpeed * sensitivity, 0);
    m_CameraTargetRot = m_CameraTargetRot * Math::Euler(-pitchInput * ySpeed * sensitivity, 0, 0);
    m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot);
    character->SetLocalRotation(m_CharacterTargetRot);
    camera->SetLocalRotation(m_CameraTargetRot);
}

Quaternion MouseLook::ClampRotationAroundXAxis(Quaternion q) const {
    if (std::fabs(q.w) < 1e-12f) return q;  // a half turn: no pitch to read
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;
    // With w scaled to 1, x is the tangent of half the pitch: for 60 degrees, 0.5 / 0.866 = 0.577,
    // whose arctangent is 30, doubled to 60.
    float angleX = 2.0f * Math::RadToDeg * std::atan(q.x);
    angleX = Math::Clamp(angleX, MinimumX, MaximumX);
    q.x = std::tan(0.5f * Math::DegToRad * angleX);
    return q;
}

}  // namespace emberloft
