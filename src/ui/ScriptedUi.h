#pragma once
// Carries out the UI lines of an input script: answering the message box and
// clicking buttons by their path, as a player's press would.
#include <functional>
#include <string>
#include <string_view>

#include "platform/input/ScriptedInput.h"

namespace emberloft::ScriptedUi {

/// Performs one action; false (logged as a warning) when there is nothing to act on.
bool Perform(const ScriptedInput::UiAction& action);
/// Presses the showing message box's button for OK, YES, NO or ADVERT.
bool Answer(std::string_view response);
/// Presses the active button at this path under a root canvas (or from a scene root).
bool Click(std::string_view path);
/// Lets a higher layer carry out a verb of its own ("Summon"), for the current host.
void SetVerb(std::string verb, std::function<bool(std::string_view argument)> perform);

}  // namespace emberloft::ScriptedUi
