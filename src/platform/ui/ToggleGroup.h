#pragma once
// Keeps at most one of its toggles on (radio buttons, the menu's tabs).
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Toggle;

class ToggleGroup : public Component {
public:
    /// False: clicking the toggle that is on leaves it on.
    bool allowNoneOn = false;

    /// Turns every other toggle of the group off (with their notifications).
    void ToggleSwitchedOn(Toggle* toggle, bool sendCallback = true);
    bool AnyOn() const;
    std::vector<Toggle*> TogglesOn() const;
    void SwitchAllOff();
    std::vector<Toggle*> Toggles() const;

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    std::vector<ObjectRef<Toggle>> toggles_;
};

}  // namespace emberloft
