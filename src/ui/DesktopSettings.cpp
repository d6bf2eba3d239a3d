/*
 * Keeps four options in step between the preference store, the running host, mouse and camera, and
 * the widgets. Start merges the running state with the stored choices and pushes the result out;
 * after that each setter updates the field, the live system and the store, then refreshes the
 * widgets through ShowValues. Update catches what changes elsewhere: the window's fullscreen state
 * and the end of VR mode.
 */
#include "ui/DesktopSettings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/host/Host.h"
#include "platform/input/DesktopInput.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace emberloft {

namespace {
DesktopInput* Mouse() {
    Input* input = Input::Current();
    return input ? input->FindSource<DesktopInput>() : nullptr;
}

bool VrOn() {
    Host* h = Host::Current();
    return h && h->vrEnabled();
}
}  // namespace

void DesktopSettings::Start() {
    PreferenceStore* prefs = PreferenceStore::Current();
    Host* host = Host::Current();
    // What the window and the bindings file started with, unless the player chose otherwise.
    if (host) {
        fullscreen = host->fullscreen();
        vsync = host->vsync();
    }
    if (DesktopInput* mouse = Mouse()) invertY = mouse->invertY();
    float fov = fieldOfView;
    if (prefs) {
        fov = prefs->GetFloat(fieldOfViewKey, fov);
        // HasKey guards these three so that a missing key keeps the running value read above. A
        // stored flag counts as on only when it is exactly 1.
        if (prefs->HasKey(invertYKey)) invertY = prefs->GetInt(invertYKey, 0) == 1;
        if (prefs->HasKey(fullscreenKey)) fullscreen = prefs->GetInt(fullscreenKey, 0) == 1;
        if (prefs->HasKey(vsyncKey)) vsync = prefs->GetInt(vsyncKey, 1) == 1;
    }
    // A damaged or hand-edited value falls back into the range rather than making the view unusable.
    fieldOfView = std::isfinite(fov) ? std::clamp(std::round(fov), minFieldOfView, maxFieldOfView) : 60.0f;
    // From here the merged values go out to the live systems but not to the store, so an option
    // the player never chose stays absent from it.
    if (DesktopInput* mouse = Mouse()) mouse->SetInvertY(invertY);
    if (host && host->fullscreen() != fullscreen) host->SetFullscreen(fullscreen);
    if (host && host->vsync() != vsync) host->SetVsync(vsync);
    // Recorded before the first Update, so a start inside VR still counts as leaving it later.
    wasVr_ = VrOn();
    ApplyFieldOfView();
    ShowValues();
}

void DesktopSettings::Update() {
    // VR mode sets its own field of view and back 60 on leaving: the player's choice returns after.
    const bool vr = VrOn();
    // True only on the frame where VR goes from on to off, so the camera is written once per exit.
    if (wasVr_ && !vr) ApplyFieldOfView();
    wasVr_ = vr;
    // F11 switches the window too: the toggle follows.
    if (Host* host = Host::Current(); host && host->fullscreen() != fullscreen) {
        fullscreen = host->fullscreen();
        ShowValues();
    }
}

void DesktopSettings::SetFieldOfView(float degrees) {
    // Clamping cannot repair a NaN, so non-finite input is dropped and the old value stays.
    // Otherwise 72.6 becomes 73 and 140 becomes 110, and that adjusted value is what gets stored.
    if (!std::isfinite(degrees)) return;
    fieldOfView = std::clamp(std::round(degrees), minFieldOfView, maxFieldOfView);
    if (PreferenceStore* prefs = PreferenceStore::Current()) prefs->SetFloat(fieldOfViewKey, fieldOfView);
    ApplyFieldOfView();
    ShowValues();
}

void DesktopSettings::SetInvertY(bool on) {
    invertY = on;
    if (DesktopInput* mouse = Mouse()) mouse->SetInvertY(on);
    if (PreferenceStore* prefs = PreferenceStore::Current()) prefs->SetInt(invertYKey, on ? 1 : 0);
    ShowValues();
}

void DesktopSettings::SetFullscreen(bool on) {
    // The field takes the request at once. If the host reports another state, the next Update
    // brings the field and toggle back to it, but leaves the stored choice alone.
    fullscreen = on;
    if (Host* host = Host::Current()) host->SetFullscreen(on);
    if (PreferenceStore* prefs = PreferenceStore::Current()) prefs->SetInt(fullscreenKey, on ? 1 : 0);
    ShowValues();
}

void DesktopSettings::SetVsync(bool on) {
    if (Host* host = Host::Current()) {
        host->SetVsync(on);
        // A driver may refuse: the toggle shows what the window really does.
        vsync = host->vsync();
    } else {
        vsync = on;
    }
    // The store keeps what the player asked for, while the field holds what the host reports, so
    // the two can differ after a refusal.
    if (PreferenceStore* prefs = PreferenceStore::Current()) prefs->SetInt(vsyncKey, on ? 1 : 0);
    ShowValues();
}

void DesktopSettings::ApplyFieldOfView() {
    // The field keeps the choice meanwhile, and Update applies it when VR ends.
    if (VrOn()) return;
    if (Camera* cam = gameCamera.Get()) cam->fieldOfView = fieldOfView;
}

void DesktopSettings::ShowValues() {
    if (Slider* s = fieldOfViewSlider.Get()) s->SetValueQuietly(fieldOfView);
    // The cast loses nothing, since Start and SetFieldOfView leave whole degrees in the field.
    if (Text* t = fieldOfViewLabel.Get()) t->text = std::to_string(static_cast<int>(fieldOfView));
    if (Toggle* t = invertYToggle.Get()) t->SetIsOnQuietly(invertY);
    if (Toggle* t = fullscreenToggle.Get()) t->SetIsOnQuietly(fullscreen);
    if (Toggle* t = vsyncToggle.Get()) t->SetIsOnQuietly(vsync);
}

}  // namespace emberloft
