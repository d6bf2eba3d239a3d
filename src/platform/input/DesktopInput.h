#pragma once
// Keyboard and mouse as a source of the named controls. The desktop host hands it
// the window's events (keys by scancode, mouse buttons by SDL number, relative mouse
// movement while the mouse is captured); once per frame it writes its share of the
// controls: the two movement axes, "Mouse X" / "Mouse Y" from the movement since the
// last frame, the bound buttons, and the "Fly" toggle flipped by its key. It also
// writes the pointer the UI reads (position, buttons, fingers down, typed text).
//
// Everything is written in the input step, after the previous frame was latched, so a
// press shows as "went down" exactly once; a key pressed and let go between two frames
// still counts as held for one frame.
#include <set>
#include <string>
#include <vector>

#include "platform/input/DesktopBindings.h"
#include "platform/input/DesktopControlWriter.h"
#include "platform/input/Input.h"

namespace emberloft {

class DesktopInput : public InputSource {
public:
    explicit DesktopInput(const DesktopBindings& bindings = DesktopBindings::Defaults());
    /// Resolves key names; unknown ones are skipped with a warning in the log.
    void SetBindings(const DesktopBindings& bindings);

    void OnKey(int scancode, bool down);
    /// SDL mouse button number: 1 left, 2 middle, 3 right, 4 and 5 the side buttons.
    void OnMouseButton(int button, bool down);
    void OnMouseMotion(float dx, float dy);
    /// The UI pointer: position in pixels (top-left origin), buttons 0 left, 1 right,
    /// 2 middle (Input's numbering), fingers down, text typed.
    void OnPointer(const Vector2& pos) { pointer_ = pos; }
    void OnPointerButton(int button, bool down);
    void SetTouchCount(int n) { touches_ = n; }
    void OnText(const std::string& utf8) { text_ += utf8; }
    /// While suppressed (typing into a text field, window without focus) every key is released.
    void SetSuppressed(bool on);
    /// Mouse Y up looks down when on (the bindings file's invert_mouse_y, or the settings).
    void SetInvertY(bool on) { invertY_ = on; }
    bool invertY() const { return invertY_; }
    bool suppressed() const { return suppressed_; }
    /// Forgets held keys and buttons (focus lost: the key-up events never come).
    void ReleaseAll();

    void Poll(Input& input) override;

    /// Codes a binding resolves to: keyboard scancodes, or kMouse + button.
    static constexpr int kMouse = 1000;
    /// The code of a key or mouse-button name, or -1.
    static int CodeOf(const std::string& name);
    const std::vector<int>& CodesOf(const std::string& control) const;

private:
    struct Bound {
        std::string control;
        std::vector<int> codes;
    };
    bool Held(const std::string& control) const;

    std::vector<Bound> bound_;
    std::set<int> down_;
    std::set<int> tapped_;  // went down since the last poll (held for at least one frame)
    Vector2 pointer_{0};
    bool pointerDown_[3]{};
    bool pointerTapped_[3]{};
    int touches_ = 0;
    Vector2 lastPointer_{-1};
    bool lastButtons_[3]{};
    int lastTouches_ = 0;
    std::string text_;
    float mouseDx_ = 0, mouseDy_ = 0;
    float sensitivity_ = 0.1f;
    bool invertY_ = false;
    bool suppressed_ = false;
    bool flyWasHeld_ = false;
    DesktopControlWriter writer_;
};

}  // namespace emberloft
