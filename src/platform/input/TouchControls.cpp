/*
 * Turns fingers on the screen into the named controls. A finger gets its role when it lands (pad,
 * button or look) and keeps it until it lifts, so sliding off a button does not release it. Finger
 * events only update widgets, positions and the gathered look movement; Poll converts those into
 * control writes. Widget 0 is the move pad, and the other methods rely on that.
 */
#include "platform/input/TouchControls.h"

#include <algorithm>

namespace emberloft {

void TouchControls::SetScreenSize(const Vector2& size) {
    if (size == screen_ && !widgets_.empty()) return;
    screen_ = size;
    Layout();
}

// Rebuilds the widgets for the current screen size. Fingers refer to widgets by index and the
// pressed flags are carried over by index, so the order below must be the same on every call.
void TouchControls::Layout() {
    std::vector<bool> pressed;
    for (auto& w : widgets_) pressed.push_back(w.pressed);
    widgets_.clear();
    const float u = std::min(screen_.x, screen_.y);  // sizes follow the short side
    const float r = u * 0.075f;
    // On a 1280x720 screen u is 720, r is 54, right is 1208 and bottom is 633.6.
    const float right = screen_.x - u * 0.1f, bottom = screen_.y - u * 0.12f;
    widgets_.push_back({"Move", "", {u * 0.22f, screen_.y - u * 0.24f}, u * 0.16f});
    widgets_.push_back({"Jump", "Jump", {right, bottom}, r * 1.2f});
    widgets_.push_back({"Dig", "Dig", {right - r * 2.6f, bottom}, r});
    widgets_.push_back({"Place", "Place", {right, bottom - r * 2.6f}, r});
    widgets_.push_back({"Fire", "Fire", {right - r * 2.4f, bottom - r * 2.4f}, r * 0.85f});
    widgets_.push_back({"Fly", "Fly", {right, bottom - r * 4.9f}, r * 0.8f});
    widgets_.push_back({"Dismount", "Off", {right - r * 2.2f, bottom - r * 4.9f}, r * 0.8f});
    widgets_.push_back({"Inventory", "Blocks", {right, u * 0.12f}, r * 0.8f});
    for (std::size_t i = 0; i < widgets_.size() && i < pressed.size(); ++i) widgets_[i].pressed = pressed[i];
}

// The reach is 15% beyond the drawn radius: 62.1 pixels for a radius of 54. Where two reaches
// overlap, the earlier widget wins.
int TouchControls::WidgetAt(const Vector2& p) const {
    for (std::size_t i = 0; i < widgets_.size(); ++i)
        if (glm::length(p - widgets_[i].center) <= widgets_[i].radius * 1.15f) return static_cast<int>(i);
    return -1;
}

bool TouchControls::OnFingerDown(long long id, const Vector2& pos) {
    // Before any SetScreenSize this lays out for the default size, so widgets_[0] exists below.
    if (widgets_.empty()) Layout();
    visible_ = true;
    Finger f;
    f.start = f.last = pos;
    f.widget = WidgetAt(pos);
    if (f.widget == 0) {
        f.role = Role::Pad;
    } else if (f.widget > 0) {
        f.role = Role::Button;
    } else if (pos.x < screen_.x * 0.35f && pos.y > screen_.y * 0.45f) {
        // Near the pad counts as the pad: thumbs land roughly.
        f.role = Role::Pad;
        f.widget = 0;
        f.start = widgets_[0].center;
    } else {
        f.role = Role::Look;
    }
    if (f.widget >= 0) widgets_[static_cast<std::size_t>(f.widget)].pressed = true;
    fingers_[id] = f;
    return true;
}

void TouchControls::OnFingerMove(long long id, const Vector2& pos) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    // Movement adds up from the last position, so several moves between two polls are all counted.
    if (it->second.role == Role::Look) lookDelta_ += pos - it->second.last;
    it->second.last = pos;
}

void TouchControls::OnFingerUp(long long id) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    int w = it->second.widget;
    // Erased before the search below, so the lifted finger does not count itself. If another
    // finger is still on the same widget, it stays pressed.
    fingers_.erase(it);
    if (w < 0) return;
    bool still = std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second.widget == w; });
    widgets_[static_cast<std::size_t>(w)].pressed = still;
}

Vector2 TouchControls::padKnob() const {
    if (widgets_.empty()) return {0, 0};
    const Widget& pad = widgets_[0];
    for (const auto& [id, f] : fingers_)
        if (f.role == Role::Pad) {
            Vector2 d = f.last - pad.center;
            float len = glm::length(d);
            // Beyond the rim the knob stays on it in the finger's direction, so Poll's division by
            // the radius gives a length of at most about 1. Half a radius to the right reads 0.5.
            return len > pad.radius ? pad.center + d / len * pad.radius : f.last;
        }
    return pad.center;
}

void TouchControls::Poll(Input& input) {
    Vector2 move{0};
    if (!widgets_.empty()) {
        Vector2 knob = padKnob();
        move = (knob - widgets_[0].center) / widgets_[0].radius;
    }
    // A removed control writes its rest value, so its share is taken back at once.
    auto axis = [&](const char* name, float v) { writer_.Axis(input, name, Off(name) ? 0.0f : v); };
    axis("Horizontal", move.x);
    axis("Vertical", -move.y);
    axis("Mouse X", lookDelta_.x * lookSensitivity);
    axis("Mouse Y", -lookDelta_.y * lookSensitivity);
    // The movement has been used up; left in place, the view would keep turning after the finger
    // stops. It is cleared even while look is removed, so restoring it causes no jump.
    lookDelta_ = Vector2(0);
    // Starts at 1 because the pad has already been written as axes.
    for (std::size_t i = 1; i < widgets_.size(); ++i) {
        const Widget& w = widgets_[i];
        writer_.Button(input, w.control, w.pressed && !Off(w.control));
        if (w.control == "Fly" && !Off("Fly")) {
            // Flips once per press, on the change from released to pressed.
            if (w.pressed && !flyWasHeld_) input.PressToggle("Fly");
            flyWasHeld_ = w.pressed;
        }
    }
}

// The pad is removed by its axis names, "Horizontal" and "Vertical", because Poll never looks up
// "Move".
void TouchControls::RemoveAxisConfiguration(std::string_view name) { removed_.emplace(name); }

void TouchControls::RestoreAxisConfiguration(std::string_view name) {
    if (auto it = removed_.find(name); it != removed_.end()) removed_.erase(it);
}

}  // namespace emberloft
