#pragma once
// The words of the tutorial's hints. On a touch screen the highlighted control speaks
// for itself; on a desktop the hint names the keys and gamepad buttons the player has
// actually bound (bindings.ini), not the defaults.
#include <string>

#include "platform/input/DesktopBindings.h"
#include "tutorial/Tutorial.h"

namespace emberloft::TutorialHints {

/// "W / Up (gamepad: A)"; "unbound" when nothing is bound.
std::string BindingText(const DesktopBindings& bindings, const std::string& control);
/// The hint of a step; empty for the states that show none.
std::string StepHint(Tutorial::TutorialStates state, const DesktopBindings& bindings);

}  // namespace emberloft::TutorialHints
