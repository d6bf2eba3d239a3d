#pragma once
// Carries out the UI lines of an input script: answering the message box and
// clicking buttons by their path and typing into text fields, as a player would.
#include <functional>
#include <string>
#include <string_view>

#include "platform/input/ScriptedInput.h"

namespace emberloft::ScriptedUi {

/// Performs one action; false (logged as a warning) when there is nothing to act on.
bool Perform(const ScriptedInput::UiAction& action);
/// Presses the showing message box's button for OK, YES, NO or ADVERT.
bool Answer(std::string_view response);
/// Presses the active button at this path under a root canvas (or from a scene root),
/// or focuses the text field there.
bool Click(std::string_view path);
/// Types text into the focused field (false without one).
bool Type(std::string_view text);
/// Presses "Enter" (submit) or "Backspace" in the focused field.
bool Key(std::string_view key);
/// Lets a higher layer carry out a verb of its own ("Summon"), for the current host.
void SetVerb(std::string verb, std::function<bool(std::string_view argument)> perform);

}  // namespace emberloft::ScriptedUi
