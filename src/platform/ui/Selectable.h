#pragma once
// Base of the widgets a pointer can operate (button, toggle, slider, input field).
// A pointer hit on any graphic at or below a selectable's object goes to the nearest
// selectable above the graphic; a selectable that is not interactable swallows it.
#include "platform/scene/ObjectRef.h"
#include "platform/ui/Graphic.h"

namespace emberloft {

class Selectable : public Component {
public:
    bool interactable = true;
    /// The graphic tinted by state (colors); null: nothing is tinted.
    ObjectRef<Graphic> tintTarget;
    StateTints colors;

    /// Interactable, enabled and active in the hierarchy.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }
    /// The tint for the current state (disabled, pressed, highlighted, normal) × multiplier.
    Color CurrentTint() const;

    // Pointer events, sent by UiInput. Points are in this object's space (pivot at the origin).
    virtual void OnPointerDown(const Vector2& /*localPoint*/) {}
    virtual void OnPointerUp(const Vector2& /*localPoint*/) {}
    virtual void OnPointerClick() {}
    virtual void OnDrag(const Vector2& /*localPoint*/) {}

protected:
    void OnSwitchedOff() override;

private:
    friend class UiInput;
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace emberloft
