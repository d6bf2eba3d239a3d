#pragma once
// An SDL game controller as a source of the named controls: the left stick moves
// ("Horizontal" / "Vertical"), the right stick looks ("Mouse X" / "Mouse Y", scaled by
// the frame time so the turn rate does not depend on the frame rate), buttons and the
// triggers (pressed past half-way) are bound by DesktopBindings' [gamepad] section.
#include <array>
#include <string>
#include <vector>

#include "platform/input/DesktopBindings.h"
#include "platform/input/DesktopControlWriter.h"
#include "platform/input/Input.h"

namespace emberloft {

class GamepadInput : public InputSource {
public:
    enum Stick { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, kAxes };

    explicit GamepadInput(const DesktopBindings& bindings = DesktopBindings::Defaults());
    void SetBindings(const DesktopBindings& bindings);

    /// SDL controller axis (SDL_CONTROLLER_AXIS_*) with its value in -1..1.
    void OnAxis(int sdlAxis, float value);
    /// SDL controller button (SDL_CONTROLLER_BUTTON_*).
    void OnButton(int sdlButton, bool down);
    /// The controller went away: everything it held is let go.
    void OnRemoved();

    void Poll(Input& input) override;

    /// The SDL button of a name ("A", "Start", "DPadUp"...), kLeftTrigger / kRightTrigger
    /// for the triggers, or -1.
    static int ButtonOf(const std::string& name);
    static constexpr int kLeftTrigger = 100, kRightTrigger = 101;

private:
    struct Bound {
        std::string control;
        std::vector<int> buttons;
    };
    bool Held(int button) const;

    std::array<float, kAxes> axes_{};
    std::array<bool, 32> buttons_{};
    std::vector<Bound> bound_;
    float lookSpeed_ = 1.6f, deadzone_ = 0.2f;
    bool flyWasHeld_ = false;
    DesktopControlWriter writer_;
};

}  // namespace emberloft
