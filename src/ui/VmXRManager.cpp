/*
 * Switches the host in and out of headset rendering. EnableVR shows a countdown box, and its OK
 * answer starts SwitchToVR, which sets the host's flag one frame later. Update polls that flag,
 * the only on/off state used here, to drive the reminder and the back key.
 */
#include "ui/VmXRManager.h"

#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneObject.h"
#include "ui/VmMessageBox.h"

namespace emberloft {

bool VmXRManager::IsVrOn() {
    Host* h = Host::Current();
    return h && h->vrEnabled();
}

Camera* VmXRManager::TheCamera() const {
    if (Camera* c = mainCamera.Get()) return c;
    return Camera::main();
}

void VmXRManager::EnableVR() {
    // Nothing is queued behind another box: the player presses the button again.
    if (VmMessageBox::IsShowingDialog()) return;
    // The answer comes later, so the callback looks the component up again instead of capturing
    // this.
    ObjectRef<VmXRManager> self(this);
    VmMessageBox::Show("VR ENABLED", "Place Device In VR Headset", VmMsgBoxType::COUNTDOWN,
                       [self](VmMsgBoxResponse r) {
                           // The countdown running out and the back key both answer OK.
                           if (r != VmMsgBoxResponse::OK) return;
                           if (VmXRManager* m = self.Get()) m->StartRoutine(m->SwitchToVR());
                       },
                       countdownSeconds);
}

Routine VmXRManager::SwitchToVR() {
    if (Host* h = Host::Current()) h->LoadVrDevice(vrDeviceName);
    co_await NextFrame{};
    // Looked up after the wait, so the camera is the current one; without one, VR still goes on.
    if (Camera* cam = TheCamera()) {
        cam->sceneObject()->SetLocalRotation(glm::identity<Quaternion>());
        cam->fieldOfView = vrFieldOfView;
    }
    if (Host* h = Host::Current()) h->SetVrEnabled(true);
}

void VmXRManager::DisableVR() {
    if (Host* h = Host::Current()) h->SetVrEnabled(false);
    if (Camera* cam = TheCamera()) cam->fieldOfView = normalFieldOfView;
}

void VmXRManager::Update() {
    SceneObject* reminder = vrMessage.Get();
    if (IsVrOn()) {
        if (reminder && !reminder->activeFlag()) reminder->SetActive(true);
        // The reminder goes at the next Update, since this one has already taken the VR branch.
        if (Input::ButtonPressed("Back")) DisableVR();
    } else if (reminder && reminder->activeFlag()) {
        reminder->SetActive(false);
    }
}

}  // namespace emberloft
