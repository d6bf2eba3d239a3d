/*
 * Turns controller events into the named controls. OnAxis and OnButton only store the latest raw
 * state, and Poll later converts that state into axis and button writes, so several events between
 * two polls collapse into the last one. SetBindings resolves button names to integer codes up
 * front, which leaves Poll with nothing but code checks. The triggers are axes in SDL but get
 * codes of their own, so Held can treat them like buttons.
 */
#include "platform/input/GamepadInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace emberloft {

namespace {
struct NamedButton {
    const char* name;
    int button;
};
const NamedButton kButtons[] = {{"A", SDL_CONTROLLER_BUTTON_A},
                                {"B", SDL_CONTROLLER_BUTTON_B},
                                {"X", SDL_CONTROLLER_BUTTON_X},
                                {"Y", SDL_CONTROLLER_BUTTON_Y},
                                {"Back", SDL_CONTROLLER_BUTTON_BACK},
                                {"Guide", SDL_CONTROLLER_BUTTON_GUIDE},
                                {"Start", SDL_CONTROLLER_BUTTON_START},
                                {"LeftStick", SDL_CONTROLLER_BUTTON_LEFTSTICK},
                                {"RightStick", SDL_CONTROLLER_BUTTON_RIGHTSTICK},
                                {"LeftShoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
                                {"RightShoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
                                {"DPadUp", SDL_CONTROLLER_BUTTON_DPAD_UP},
                                {"DPadDown", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
                                {"DPadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
                                {"DPadRight", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
                                {"LeftTrigger", GamepadInput::kLeftTrigger},
                                {"RightTrigger", GamepadInput::kRightTrigger}};

/// Radial dead zone, rescaled so the stick still reaches 1 at the edge.
void DeadZone(float& x, float& y, float dz) {
    // The length of the whole stick vector is tested, not each axis, so a small sideways lean
    // survives while the stick is pushed far forward.
    float m = std::sqrt(x * x + y * y);
    // Returning here also keeps a centred stick, where m is 0, away from the division by m below.
    if (m <= dz) {
        x = y = 0;
        return;
    }
    // With dz 0.2 and the stick at (0.6, 0), the rescaled length is 0.4 / 0.8 = 0.5, so x becomes
    // 0.5. In the corner (1, 1) m is about 1.41; the cap limits the result to length 1, about 0.71
    // on each axis.
    float k = std::min(1.0f, (m - dz) / (1.0f - dz)) / m;
    x *= k;
    y *= k;
}
}  // namespace

GamepadInput::GamepadInput(const DesktopBindings& b) { SetBindings(b); }

// Names match without regard to case, so "dpadup" finds DPadUp.
int GamepadInput::ButtonOf(const std::string& name) {
    for (const auto& b : kButtons)
        if (SDL_strcasecmp(b.name, name.c_str()) == 0) return b.button;
    return -1;
}

void GamepadInput::SetBindings(const DesktopBindings& b) {
    lookSpeed_ = b.stickLookSpeed;
    deadzone_ = b.stickDeadzone;
    bound_.clear();
    for (const auto& [control, names] : b.gamepad) {
        Bound entry{control, {}};
        for (const auto& n : names) {
            int code = ButtonOf(n);
            if (code < 0) Log::Warning("GamepadInput: unknown gamepad button \"" + Log::Clip(n, 80) + "\" for " + control + "; skipped");
            else entry.buttons.push_back(code);
        }
        // A control whose names were all unknown is still added with an empty list; Poll then
        // writes it as released.
        bound_.push_back(std::move(entry));
    }
}

void GamepadInput::OnAxis(int a, float v) {
    v = std::clamp(v, -1.0f, 1.0f);
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX: axes_[LeftX] = v; break;
        case SDL_CONTROLLER_AXIS_LEFTY: axes_[LeftY] = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTX: axes_[RightX] = v; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: axes_[RightY] = v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: axes_[TriggerLeft] = v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: axes_[TriggerRight] = v; break;
        default: break;
    }
}

void GamepadInput::OnButton(int b, bool down) {
    if (b >= 0 && b < static_cast<int>(buttons_.size())) buttons_[static_cast<std::size_t>(b)] = down;
}

void GamepadInput::OnRemoved() {
    // Nothing is written to Input here. The next Poll sees zero axes and no held buttons and
    // passes the releases on.
    axes_.fill(0);
    buttons_.fill(false);
}

bool GamepadInput::Held(int b) const {
    // The trigger codes 100 and 101 lie beyond the 32 stored buttons, so they must be handled
    // before the range check, which would report them as released.
    if (b == kLeftTrigger) return axes_[TriggerLeft] > 0.5f;
    if (b == kRightTrigger) return axes_[TriggerRight] > 0.5f;
    return b >= 0 && b < static_cast<int>(buttons_.size()) && buttons_[static_cast<std::size_t>(b)];
}

void GamepadInput::Poll(Input& input) {
    float mx = axes_[LeftX], my = axes_[LeftY];
    DeadZone(mx, my, deadzone_);
    float lx = axes_[RightX], ly = axes_[RightY];
    DeadZone(lx, ly, deadzone_);
    // Stick y is positive downwards.
    writer_.Axis(input, "Horizontal", mx);
    // Pushing the stick fully up gives my = -1, which becomes Vertical +1.
    writer_.Axis(input, "Vertical", -my);
    // Last frame's length stands in for this one's (the input step comes before time moves).
    float frames = std::clamp(Time::realDeltaTime() * 60.0f, 0.0f, 4.0f);
    // Look speed is per 60 Hz frame: at 30 fps frames is 2, so a full push at speed 1.6 yields
    // 3.2. The cap of 4 stops a long hitch from swinging the view.
    writer_.Axis(input, "Mouse X", lx * lookSpeed_ * frames);
    writer_.Axis(input, "Mouse Y", -ly * lookSpeed_ * frames);
    for (const auto& b : bound_) {
        bool held = std::any_of(b.buttons.begin(), b.buttons.end(), [&](int x) { return Held(x); });
        writer_.Button(input, b.control, held);
        if (b.control == "Fly") {
            // The toggle flips only on the change from released to held; without flyWasHeld_ it
            // would flip on every frame of a long press.
            if (held && !flyWasHeld_) input.PressToggle("Fly");
            flyWasHeld_ = held;
        }
    }
}

}  // namespace emberloft
