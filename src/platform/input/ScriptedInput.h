#pragma once
// A script of control changes per frame, for headless runs and tests.
// Text, one change per line: "<frame> <control> <value>"; the control name may
// contain spaces ("600 Mouse X 2.5"). Buttons take 1 (held) or 0 (released), axes a
// float; a value holds until changed. "#" starts a comment. Special controls:
// "Toggle <name>" flips a toggle button; "Pointer X" / "Pointer Y" / "Click" drive the pointer.
// UI lines act on the game's UI through a handler the game installs:
// "<frame> Answer <OK|YES|NO|ADVERT>" answers the showing message box, and
// "<frame> Click <object path>" clicks a button by its path under its canvas (or
// focuses a text field there), "<frame> Type <text>" types the rest of the line
// exactly as written ("#" included) into the focused field, and "<frame> Key Enter"
// or "<frame> Key Backspace" presses that editing key.
// "<frame> Summon <creature kind>" calls a creature of that kind to the player ("Egg": the egg screen).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace emberloft {

class ScriptedInput : public InputSource {
public:
    struct Change {
        std::int64_t frame = 0;
        std::string control;
        float value = 0;
    };

    /// Parses a script; on a bad line returns nullopt and sets error to "line N: ...".
    static std::optional<ScriptedInput> Parse(const std::string& text, std::string* error);
    static std::optional<ScriptedInput> Load(const std::string& path, std::string* error);

    struct UiAction {
        std::int64_t frame = 0;
        std::string verb;      // "Answer", "Click", "Type", "Key" or "Summon"
        std::string argument;  // the response, the object path, the text, the key or the kind
    };

    ScriptedInput() = default;
    explicit ScriptedInput(std::vector<Change> changes);
    void Add(std::int64_t frame, std::string control, float value);
    void Poll(Input& input) override;
    const std::vector<Change>& changes() const { return changes_; }

    const std::vector<UiAction>& uiActions() const { return uiActions_; }
    /// Performs a UI action when its frame comes; without one the action is logged and skipped.
    std::function<void(const UiAction&)> onUiAction;

private:
    enum class UiLine { NotUi, Ok, Bad };
    static UiLine ParseUiLine(std::string_view line, std::vector<UiAction>& out, std::string* why);
    /// A "Type" line; true when the line is one (why is set when it is malformed).
    static bool ParseTypeLine(std::string_view line, std::vector<UiAction>& out, std::string* why);
    void PollUiActions();

    std::vector<Change> changes_;  // sorted by frame (stable)
    std::size_t next_ = 0;
    std::vector<UiAction> uiActions_;  // sorted by frame (stable)
    std::size_t nextUi_ = 0;
};

}  // namespace emberloft
