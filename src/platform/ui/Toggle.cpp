#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

namespace emberloft {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    const bool before = isOn_;
    isOn_ = on;
    ToggleGroup* g = group_.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // A group that must keep one toggle on turns this one back on if it was the last.
        if (isOn_ || (!g->allowSwitchOff && !g->AnyTogglesOn())) {
            isOn_ = true;
            g->NotifyToggleOn(this, notify);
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
        if (isOn_ && g->isActiveAndEnabled() && isActiveAndEnabled()) g->NotifyToggleOn(this);
    }
}

void Toggle::OnPointerClick() {
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::UpdateGraphic() {
    if (Graphic* gr = graphic.Get()) gr->crossFadeAlpha = isOn_ ? 1.0f : 0.0f;
}

void Toggle::OnEnable() { UpdateGraphic(); }

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->Unregister(this);
}

}  // namespace emberloft
