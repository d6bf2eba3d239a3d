#pragma once
// On-screen controls for a touch screen, shown once a finger has touched it: a move
// pad at the bottom left (drag from its centre: "Horizontal" / "Vertical"), a look area
// over the rest of the screen (drag: "Mouse X" / "Mouse Y"), and round buttons on the
// right for "Jump", "Dig", "Place", "Fire", "Fly" (a toggle), "Dismount" and, at the top
// right, "Inventory". The host offers each new finger to the UI first and gives it
// here only when the UI did not take it. Positions are in pixels from the top left.
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/DesktopControlWriter.h"
#include "platform/input/Input.h"

namespace emberloft {

class TouchControls : public InputSource {
public:
    struct Widget {
        std::string control;  // "Move" for the pad, else the button's control
        std::string label;
        Vector2 center{0};
        float radius = 0;
        bool pressed = false;
    };

    /// Look per pixel of finger movement.
    float lookSensitivity = 0.12f;

    void SetScreenSize(const Vector2& size);
    /// Returns whether the finger landed on a control (the look area counts).
    bool OnFingerDown(long long finger, const Vector2& pos);
    void OnFingerMove(long long finger, const Vector2& pos);
    void OnFingerUp(long long finger);
    /// Shown once a finger has been used; the mouse hides them again.
    bool visible() const { return visible_; }
    void SetVisible(bool on) { visible_ = on; }

    /// The pad and buttons as laid out for the current screen, for drawing.
    const std::vector<Widget>& widgets() const { return widgets_; }
    /// Where the pad's knob is drawn (its centre when the pad is not held).
    Vector2 padKnob() const;

    void Poll(Input& input) override;

    /// Takes a control off the rig (its pad axis or button writes nothing from then on)
    /// or puts it back. Names the rig does not have are kept and change nothing. Only
    /// the touch rig loses the control: keys and gamepads still drive it.
    void RemoveAxisConfiguration(std::string_view name);
    void RestoreAxisConfiguration(std::string_view name);
    bool HasAxisConfiguration(std::string_view name) const { return removed_.count(name) == 0; }

private:
    bool Off(std::string_view name) const { return removed_.count(name) > 0; }
    std::set<std::string, std::less<>> removed_;
    enum class Role { Pad, Look, Button };
    struct Finger {
        Role role = Role::Look;
        int widget = -1;
        Vector2 start{0}, last{0};
    };
    void Layout();
    int WidgetAt(const Vector2& p) const;

    Vector2 screen_{1280, 720};
    std::vector<Widget> widgets_;
    std::map<long long, Finger> fingers_;
    Vector2 lookDelta_{0};
    bool visible_ = false;
    bool flyWasHeld_ = false;
    DesktopControlWriter writer_;
};

}  // namespace emberloft
