#pragma once
// Named controls: axes ("Horizontal", "Vertical", "Mouse X", "Mouse Y"), buttons
// ("Dig", "Place", "Fire", "Dismount", "Fly", "Jump", "Inventory", "Back", "Reset")
// with went-down / held / went-up, and toggle buttons whose state code can switch.
// Sources (keyboard and mouse, gamepad, touch rig, a script) write the state once
// per frame in the host's input step; game code only reads it.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace emberloft {

class Input;

/// Something that feeds the named controls once per frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Called in the input step of every frame, after the previous state was latched.
    virtual void Poll(Input& input) = 0;
};

class Input {
public:
    Input();
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    static Input* Current();

    // --- reading (game code)
    static float AxisValue(std::string_view name);
    static bool ButtonIsHeld(std::string_view name);
    static bool ButtonPressed(std::string_view name);
    static bool ButtonReleased(std::string_view name);
    static bool GetToggle(std::string_view name);
    static void SetToggle(std::string_view name, bool on);
    /// False once the configuration was removed (a removed control reads 0 / released).
    static bool HasAxisConfiguration(std::string_view name);
    static void RemoveAxisConfiguration(std::string_view name);
    static void RestoreAxisConfiguration(std::string_view name);
    // Pointer (mouse or primary touch), in pixels from the top-left of the screen.
    static Vector2 pointerPosition();
    static bool MouseIsHeld(int button);
    static bool MousePressed(int button);
    static bool MouseReleased(int button);
    static int touchCount();
    /// The screen size the pointer positions refer to.
    static Vector2 screenSize();

    // --- writing (sources and tests)
    void SetAxis(std::string_view name, float value);
    void AddAxis(std::string_view name, float delta);
    void SetButton(std::string_view name, bool held);
    /// Flips a toggle button, as a press on it does.
    void PressToggle(std::string_view name);
    void SetPointer(const Vector2& pos);
    void SetMouseButton(int button, bool held);
    void SetTouchCount(int n) { touches_ = n; }
    void SetScreenSize(const Vector2& s) { screen_ = s; }
    /// Text typed this frame (for input fields).
    void AddText(std::string_view utf8) { text_ += utf8; }
    const std::string& TextThisFrame() const { return text_; }

    /// Controls whose press frees a captured pointer (they open something to click);
    /// a host that captures the mouse honours it.
    void SetFreesPointer(std::string_view control, bool on);
    bool FreesPointer(std::string_view control) const { return freesPointer_.count(control) > 0; }
    const std::set<std::string, std::less<>>& pointerFreeingControls() const { return freesPointer_; }

    void AddSource(std::unique_ptr<InputSource> source);
    template <class T> T* FindSource() const {
        for (auto& s : sources_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    /// The host's input step: latch last frame's state, then let every source write.
    void BeginFrame();
    /// Zeroes axes that are per-frame deltas (mouse look) before sources add to them.
    void MarkDeltaAxis(std::string_view name) { deltaAxes_.insert(std::string(name)); }

    float Axis(std::string_view name) const;
    bool Button(std::string_view name) const;
    bool ButtonDown(std::string_view name) const;
    bool ButtonUp(std::string_view name) const;
    bool Toggle(std::string_view name) const;

private:
    struct ButtonState {
        bool held = false;
        bool prev = false;
    };
    bool Removed(std::string_view name) const;
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, ButtonState, std::less<>> buttons_;
    std::map<std::string, bool, std::less<>> toggles_;
    std::set<std::string, std::less<>> removed_;
    std::set<std::string, std::less<>> deltaAxes_;
    std::set<std::string, std::less<>> freesPointer_;
    std::vector<std::unique_ptr<InputSource>> sources_;
    Vector2 pointer_{0};
    Vector2 screen_{1280, 720};
    bool mouse_[3]{};
    bool mousePrev_[3]{};
    int touches_ = 0;
    std::string text_;
    Input* previous_ = nullptr;
};

}  // namespace emberloft
