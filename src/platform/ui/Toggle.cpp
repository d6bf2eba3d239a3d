/*
 * Holds one on/off state and keeps it in step with a group. Both setters go through Set, which
 * stores the state, lets the group switch others off or refuse the switch-off, then updates the
 * graphic and notifies.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

namespace emberloft {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnQuietly(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    const bool before = isOn_;
    // Stored before the group is asked: AnyOn must count the new state, and the toggles that
    // ToggleSwitchedOn turns off must find this one on, or they would turn themselves back on.
    isOn_ = on;
    ToggleGroup* g = group_.Get();
    if (g && g->isSwitchedOn() && isSwitchedOn()) {
        // A group that must keep one toggle on turns this one back on if it was the last.
        if (isOn_ || (!g->allowNoneOn && !g->AnyOn())) {
            isOn_ = true;
            g->ToggleSwitchedOn(this, notify);
        }
    }
    UpdateGraphic();
    if (notify && isOn_ != before) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.Get()) old->Unregister(this);
    group_.Reset(g);
    if (g) {
        g->Register(this);
        if (isOn_ && g->isSwitchedOn() && isSwitchedOn()) g->ToggleSwitchedOn(this);
    }
}

void Toggle::OnPointerClick() {
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* gr = graphic.Get()) gr->fadeAlpha = isOn_ ? 1.0f : 0.0f;
}

void Toggle::OnSwitchedOn() { UpdateGraphic(); }

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

}  // namespace emberloft
