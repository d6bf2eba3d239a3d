/*
 * Turns the other toggles of a set off when one turns on. ToggleSwitchedOn goes through their own
 * setters, which call back into AnyOn to learn whether they may go off.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace emberloft {

void ToggleGroup::Register(Toggle* t) {
    for (auto& r : toggles_)
        if (r.Get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase_if(toggles_, [t](const ObjectRef<Toggle>& r) { return !r || r.Get() == t; });
}

// Returns a separate list, so a callback that registers or unregisters toggles does not disturb a
// caller's loop. Toggles being destroyed are left out.
std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.Get(); t && !t->IsDestroying()) out.push_back(t);
    return out;
}

void ToggleGroup::ToggleSwitchedOn(Toggle* toggle, bool sendCallback) {
    for (Toggle* t : Toggles()) {
        if (t == toggle || !t->isOn()) continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnQuietly(false);
    }
}

bool ToggleGroup::AnyOn() const {
    auto all = Toggles();
    return std::any_of(all.begin(), all.end(), [](Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::TogglesOn() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SwitchAllOff() {
    // Without this the last toggle to go off would find AnyOn false and turn itself back on.
    bool keep = allowNoneOn;
    allowNoneOn = true;
    for (Toggle* t : Toggles()) t->SetIsOn(false);
    allowNoneOn = keep;
}

}  // namespace emberloft
