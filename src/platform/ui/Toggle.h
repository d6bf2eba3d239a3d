#pragma once
// An on/off switch. A click flips it (in a group without allowNoneOn, a click on the
// toggle that is on does nothing); onValueChanged fires on every change of isOn.
// `graphic` (a check mark or a highlight) is shown while on through its fadeAlpha.
#include "platform/core/Event.h"
#include "platform/scene/ObjectRef.h"
#include "platform/ui/Selectable.h"

namespace emberloft {

class ToggleGroup;

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    ObjectRef<Graphic> graphic;

    bool isOn() const { return isOn_; }
    /// Changes the state; notifies and informs the group when it changed.
    void SetIsOn(bool on);
    void SetIsOnQuietly(bool on);
    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* g);

    void OnPointerClick() override;

protected:
    void OnSwitchedOn() override;
    void OnDestroy() override;

private:
    void Set(bool on, bool notify);
    void UpdateGraphic();
    bool isOn_ = false;
    ObjectRef<ToggleGroup> group_;
};

}  // namespace emberloft
