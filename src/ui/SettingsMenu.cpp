#include "ui/SettingsMenu.h"

#include "platform/core/Screen.h"
#include "platform/host/Host.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "ui/VmMessageBox.h"

namespace emberloft {

void SettingsMenu::Open() {
    if (SceneObject* p = settingsPanel.Get()) p->SetActive(true);
}

void SettingsMenu::Close() {
    if (SceneObject* p = settingsPanel.Get()) p->SetActive(false);
}

bool SettingsMenu::isOpen() const {
    SceneObject* p = settingsPanel.Get();
    return p && p->activeInTree();
}

void SettingsMenu::AfterUpdate() {
    // The Escape that frees the mouse is the same press: what counts is whether the
    // player was looking around until now. A message box takes the back key for itself.
    // A box closed by this very press counts too, so one press never does two things.
    // The headset mode takes it too (it leaves on it).
    const bool dialog = VmMessageBox::IsShowingDialog();
    Host* host = Host::Current();
    const bool vr = host && host->vrEnabled();
    if (backOpens && pointerWasCaptured_ && Input::ButtonPressed("Back") && !isOpen() && !dialog && !dialogWasShowing_ &&
        !vr && !vrWasOn_) {
        Open();
    } else if (isOpen() && Screen::pointerCaptured()) {
        // A click on the world takes the mouse back to playing: the screen goes with it.
        Close();
    }
    pointerWasCaptured_ = Screen::pointerCaptured();
    dialogWasShowing_ = dialog;
    vrWasOn_ = vr;
    if (SceneObject* b = openButton.Get()) {
        const bool show = !isOpen() && !Screen::pointerCaptured();
        if (b->activeFlag() != show) b->SetActive(show);
    }
}

}  // namespace emberloft
