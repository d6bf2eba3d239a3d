#pragma once
// A push button: a click (pointer down and up over it) raises onClick while it is
// interactable and active.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace emberloft {

class Button : public Selectable {
public:
    Event<> onClick;

    /// Raises onClick if interactable; returns whether it did.
    bool Press();
    void OnPointerClick() override { Press(); }
};

}  // namespace emberloft
