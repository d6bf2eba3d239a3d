/*
 * Derives a widget's usability and tint from its flags.
 */
#include "platform/ui/Selectable.h"

namespace emberloft {

bool Selectable::IsInteractable() const { return interactable && isSwitchedOn(); }

Color Selectable::CurrentTint() const {
    // The order is the priority: disabled beats pressed, and pressed beats hovered.
    Color c = !IsInteractable() ? colors.disabledColor
              : pressed_        ? colors.pressedColor
              : hovered_        ? colors.highlightedColor
                                : colors.normalColor;
    float m = colors.tintScale;
    return {c.r * m, c.g * m, c.b * m, c.a * m};
}

void Selectable::OnSwitchedOff() {
    // Otherwise a widget switched off during a press would return still pressed.
    pressed_ = false;
    hovered_ = false;
}

}  // namespace emberloft
