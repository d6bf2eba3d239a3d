/*
 * Remembers what this source last wrote to each control and passes on just the difference, so
 * sources sharing an Input add up instead of overwriting each other. Both maps must match what was
 * really written, so each write updates its entry.
 */
#include "platform/input/DesktopControlWriter.h"

#include "platform/input/Input.h"

#include <cmath>

namespace emberloft {

void DesktopControlWriter::Axis(Input& input, std::string_view name, float value) {
    auto it = axes_.find(name);
    float last = it == axes_.end() ? 0.0f : it->second;
    if (value == last) return;
    // With a pad holding 0.5, a key going from 0 to 1 adds 1, and its release adds -1, leaving the
    // pad's 0.5.
    input.AddAxis(name, value - last);
    // Adding and taking back shares leaves rounding dust; a released stick reads 0.
    if (std::fabs(input.Axis(name)) < 1e-5f) input.SetAxis(name, 0.0f);
    if (it == axes_.end()) axes_.emplace(std::string(name), value);
    else it->second = value;
}

void DesktopControlWriter::Button(Input& input, std::string_view name, bool held) {
    auto it = buttons_.find(name);
    bool last = it != buttons_.end() && it->second;
    if (held == last) return;
    input.SetButton(name, held);
    if (it == buttons_.end()) buttons_.emplace(std::string(name), held);
    else it->second = held;
}

// Entries stay, set to zero or false, so the next write is again measured from nothing.
void DesktopControlWriter::ReleaseAll(Input& input) {
    for (auto& [name, v] : axes_) {
        if (v != 0.0f) input.AddAxis(name, -v);
        if (std::fabs(input.Axis(name)) < 1e-5f) input.SetAxis(name, 0.0f);
        v = 0.0f;
    }
    for (auto& [name, held] : buttons_) {
        if (held) input.SetButton(name, false);
        held = false;
    }
}

float DesktopControlWriter::AxisShare(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

bool DesktopControlWriter::ButtonHeld(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second;
}

}  // namespace emberloft
