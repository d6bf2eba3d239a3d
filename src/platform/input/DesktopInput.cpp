/*
 * Gathers window events between frames and writes them to Input once per Poll. The On... methods
 * just record state: what is down, what was tapped since the last Poll, and the summed mouse
 * movement. Poll turns that into axes and buttons through writer_, which sends changes alone, then
 * compares pointer, pointer buttons and touches with their last written values. Taps and movement
 * are cleared there, so each counts for one frame.
 */
#include "platform/input/DesktopInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace emberloft {

DesktopInput::DesktopInput(const DesktopBindings& bindings) { SetBindings(bindings); }

int DesktopInput::CodeOf(const std::string& name) {
    static const std::pair<const char*, int> kMouseNames[] = {{"Mouse Left", SDL_BUTTON_LEFT},
                                                               {"Mouse Middle", SDL_BUTTON_MIDDLE},
                                                               {"Mouse Right", SDL_BUTTON_RIGHT},
                                                               {"Mouse X1", SDL_BUTTON_X1},
                                                               {"Mouse X2", SDL_BUTTON_X2}};
    // Mouse names are tried first, ignoring case. The kMouse offset keeps buttons clear of
    // scancodes, so the left button is 1001.
    for (auto& [n, b] : kMouseNames)
        if (SDL_strcasecmp(n, name.c_str()) == 0) return kMouse + b;
    SDL_Scancode sc = SDL_GetScancodeFromName(name.c_str());
    return sc == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<int>(sc);
}

void DesktopInput::SetBindings(const DesktopBindings& b) {
    bound_.clear();
    sensitivity_ = b.mouseSensitivity;
    invertY_ = b.invertMouseY;
    for (const auto& [control, names] : b.keys) {
        Bound entry{control, {}};
        for (const auto& n : names) {
            int code = CodeOf(n);
            // An unknown key is left out, but the control keeps its entry, so Poll still writes it
            // as not held.
            if (code < 0) Log::Warning("DesktopInput: unknown key \"" + Log::Clip(n, 80) + "\" for " + control + "; skipped");
            else entry.codes.push_back(code);
        }
        bound_.push_back(std::move(entry));
    }
}

const std::vector<int>& DesktopInput::CodesOf(const std::string& control) const {
    static const std::vector<int> none;
    for (const auto& b : bound_)
        if (b.control == control) return b.codes;
    return none;
}

void DesktopInput::OnKey(int scancode, bool down) {
    // Suppression blocks presses but lets releases through, so no key stays stuck down.
    if (down && !suppressed_) {
        down_.insert(scancode);
        tapped_.insert(scancode);
    } else if (!down) {
        down_.erase(scancode);
    }
}

void DesktopInput::OnMouseButton(int button, bool down) {
    if (down) {
        down_.insert(kMouse + button);
        tapped_.insert(kMouse + button);
    } else {
        down_.erase(kMouse + button);
    }
}

void DesktopInput::OnPointerButton(int button, bool down) {
    // Keeps the index inside the three-element arrays.
    if (button < 0 || button > 2) return;
    pointerDown_[button] = down;
    if (down) pointerTapped_[button] = true;
}

void DesktopInput::OnMouseMotion(float dx, float dy) {
    mouseDx_ += dx;
    mouseDy_ += dy;
}

void DesktopInput::SetSuppressed(bool on) {
    if (on && !suppressed_) {
        // Keep the mouse buttons (clicks on the UI), drop the keys.
        for (auto it = down_.begin(); it != down_.end();) it = *it < kMouse ? down_.erase(it) : std::next(it);
        for (auto it = tapped_.begin(); it != tapped_.end();) it = *it < kMouse ? tapped_.erase(it) : std::next(it);
    }
    suppressed_ = on;
}

// writer_ is left alone, so the next Poll sees the difference and writes the releases to Input.
void DesktopInput::ReleaseAll() {
    down_.clear();
    tapped_.clear();
    for (int i = 0; i < 3; ++i) pointerDown_[i] = pointerTapped_[i] = false;
    mouseDx_ = mouseDy_ = 0;
}

bool DesktopInput::Held(const std::string& control) const {
    for (const auto& b : bound_)
        if (b.control == control)
            return std::any_of(b.codes.begin(), b.codes.end(),
                               [&](int c) { return down_.count(c) > 0 || tapped_.count(c) > 0; });
    return false;
}

void DesktopInput::Poll(Input& input) {
    auto axis = [&](const char* name) {
        std::string n(name);
        // Opposite sides held together cancel out: 1 - 1 = 0.
        return (Held(n + "+") ? 1.0f : 0.0f) - (Held(n + "-") ? 1.0f : 0.0f);
    };
    writer_.Axis(input, "Horizontal", axis("Horizontal"));
    writer_.Axis(input, "Vertical", axis("Vertical"));
    // Screen y grows downwards; looking up is a positive "Mouse Y".
    writer_.Axis(input, "Mouse X", mouseDx_ * sensitivity_);
    writer_.Axis(input, "Mouse Y", (invertY_ ? mouseDy_ : -mouseDy_) * sensitivity_);
    // A move of 12 pixels at 0.1 gives a share of 1.2; without new movement the next share is 0,
    // and the writer takes the 1.2 back.
    mouseDx_ = mouseDy_ = 0;
    for (const auto& b : bound_) {
        const std::string& c = b.control;
        // Axis sides already went out as Horizontal and Vertical above.
        if (c.back() == '+' || c.back() == '-') continue;
        bool held = Held(c);
        writer_.Button(input, c, held);
        if (c == "Fly") {
            // Flips on the press alone; without flyWasHeld_ a held key would toggle every frame.
            if (held && !flyWasHeld_) input.PressToggle("Fly");
            flyWasHeld_ = held;
        }
    }
    // Must follow the last Held call, or a key pressed and released between two polls would be
    // lost.
    tapped_.clear();
    // Written only on change, so another source (a script) can drive the pointer too.
    if (pointer_ != lastPointer_) input.SetPointer(pointer_);
    lastPointer_ = pointer_;
    for (int i = 0; i < 3; ++i) {
        // A click that began and ended since the last poll still reads as held now, and as
        // released on the next one.
        bool held = pointerDown_[i] || pointerTapped_[i];
        if (held != lastButtons_[i]) input.SetMouseButton(i, held);
        lastButtons_[i] = held;
        pointerTapped_[i] = false;
    }
    if (touches_ != lastTouches_) input.SetTouchCount(touches_);
    lastTouches_ = touches_;
    if (!text_.empty()) {
        input.AddText(text_);
        // Cleared once handed over, so typed text is delivered a single time.
        text_.clear();
    }
}

}  // namespace emberloft
