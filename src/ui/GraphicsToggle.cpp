/*
 * Shows one of three buttons for the stored quality, 0 to 2, and turns a click into a move to the
 * next. Each click method shows the next button, passes the choice to the SettingsController and
 * sets the three toggles to match. ShowStored runs again on every Update, so a valid stored value
 * overrides whatever a click has shown.
 */
#include "ui/GraphicsToggle.h"

#include "platform/scene/SceneObject.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Toggle.h"
#include "ui/SettingsController.h"

namespace emberloft {

namespace {
void Show(const ObjectRef<SceneObject>& o, bool on) {
    if (SceneObject* obj = o.Get()) obj->SetActive(on);
}
void Switch(const ObjectRef<Toggle>& t, bool on) {
    if (Toggle* toggle = t.Get()) toggle->SetIsOnQuietly(on);
}
}  // namespace

void GraphicsToggle::ShowOnly(int quality) {
    Show(lowButton, quality == 0);
    Show(mediumButton, quality == 1);
    Show(highButton, quality == 2);
}

void GraphicsToggle::ShowStored() {
    PreferenceStore* prefs = PreferenceStore::Current();
    if (!prefs) return;
    // The default of -1 marks a quality never stored and fails the range check below.
    int q = prefs->GetInt(SettingsController::qualityKey, -1);
    if (q >= 0 && q <= 2) ShowOnly(q);  // an unknown value leaves the buttons as they are
}

// The click methods are named for the button pressed, not the quality chosen: low selects medium
// (1), medium selects high (2) and high wraps round to low (0).
void GraphicsToggle::ClickLow() {
    ShowOnly(1);
    if (SettingsController* s = settingsController.Get()) s->ToggleMedium(true);
    Switch(lowToggle, false);
    Switch(mediumToggle, true);
    Switch(highToggle, false);
}

void GraphicsToggle::ClickMedium() {
    ShowOnly(2);
    if (SettingsController* s = settingsController.Get()) s->ToggleHigh(true);
    Switch(lowToggle, false);
    Switch(mediumToggle, false);
    Switch(highToggle, true);
}

void GraphicsToggle::ClickHigh() {
    ShowOnly(0);
    if (SettingsController* s = settingsController.Get()) s->ToggleLow(true);
    Switch(lowToggle, true);
    Switch(mediumToggle, false);
    Switch(highToggle, false);
}

}  // namespace emberloft
