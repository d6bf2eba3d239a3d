/*
 * Raises onClick for a press while the button is interactable.
 */
#include "platform/ui/Button.h"

namespace emberloft {

bool Button::Press() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace emberloft
