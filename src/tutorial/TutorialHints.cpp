/*
 * Turns a tutorial state into one line of hint text. StepHint picks the sentence for the state and
 * splices in the player's bindings through BindingText, which joins the key and gamepad names that
 * DesktopBindings returns for a control. No text is kept between calls, so each call shows the
 * bindings as they are at that moment.
 */
#include "tutorial/TutorialHints.h"

namespace emberloft::TutorialHints {

namespace {
// The separator goes in only once out holds text, so W and Up give "W / Up" and an empty list
// gives an empty string, which BindingText takes to mean not bound.
std::string Join(const DesktopBindings::List& names) {
    std::string out;
    for (const std::string& n : names) {
        if (!out.empty()) out += " / ";
        out += n;
    }
    return out;
}
}  // namespace

std::string BindingText(const DesktopBindings& bindings, const std::string& control) {
    const std::string keys = Join(bindings.KeysOf(control));
    const std::string pad = Join(bindings.GamepadOf(control));
    if (keys.empty() && pad.empty()) return "unbound";
    if (pad.empty()) return keys;
    if (keys.empty()) return "gamepad: " + pad;
    return keys + " (gamepad: " + pad + ")";
}

std::string StepHint(Tutorial::TutorialStates state, const DesktopBindings& b) {
    using S = Tutorial::TutorialStates;
    // The names passed to key are lookup names for the bindings, not display text, so rewording a
    // hint must leave them alone.
    auto key = [&](const char* control) { return BindingText(b, control); };
    switch (state) {
        case S::Movement:
            return "Walk forward or right: drag the pad, or press " + key("Vertical+") + " or " + key("Horizontal+") +
                   " (gamepad: left stick)";
        case S::Camera: return "Look around: drag across the screen, or move the mouse (gamepad: right stick)";
        case S::Jump: return "Jump: tap the button, or press " + key("Jump");
        case S::Menu: return "Open the block menu: tap it, or press " + key("Inventory");
        case S::SelectMenuBlock: return "Pick a block from the menu";
        case S::SelectInventoryBlock: return "Put it in the first slot: tap the slot, or press " + key("Slot1");
        case S::PlaceBlock: return "Place the block: tap the button, or press " + key("Place");
        case S::RemoveBlock: return "Dig it out again: tap the button, or press " + key("Dig");
        case S::SelectDragon: return "Pick your dragon from the list";
        case S::Happiness: return "Pet your dragon: tap the heart";
        case S::HappinessBar: return "Watch its happiness rise";
        case S::Ride: return "Ride your dragon: tap the saddle";
        case S::Complete: return "Tutorial complete!";
        // These states fall out of the switch to the empty string below.
        case S::Start:
        case S::None: break;
    }
    return {};
}

}  // namespace emberloft::TutorialHints
