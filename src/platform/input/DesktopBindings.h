#pragma once
// The player's control bindings, kept in <config>/bindings.ini.
//
// Format (written with the defaults when the file is missing):
//
//   # comment            ; comment
//   [keys]               keyboard keys and mouse buttons
//   Jump = Space         a control and its keys, separated by commas
//   Horizontal+ = D, Right   an axis takes a "+" and a "-" line
//   Reset =              nothing after "=": unbound
//   [gamepad]            gamepad buttons: A B X Y Back Guide Start LeftStick RightStick
//   Jump = A             LeftShoulder RightShoulder DPadUp DPadDown DPadLeft DPadRight
//                        LeftTrigger RightTrigger
//   [settings]
//   mouse_sensitivity = 0.1    look per pixel of mouse movement
//   invert_mouse_y = 0
//   stick_look_speed = 1.6     look per frame (at 60 fps) with the right stick pushed fully
//   stick_deadzone = 0.2
//
// Key names are SDL's ("W", "Space", "Left Shift", "Escape", "F5"); mouse buttons are
// "Mouse Left", "Mouse Right", "Mouse Middle", "Mouse X1", "Mouse X2". Keys are matched by
// position on the keyboard, so WASD stays in place on other layouts. A control missing
// from the file keeps its default, so new controls appear without editing the file.
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace emberloft {

struct DesktopBindings {
    using List = std::vector<std::string>;
    /// Control (or axis side "Horizontal+") to keyboard keys and mouse buttons.
    std::map<std::string, List> keys;
    /// Control to gamepad buttons.
    std::map<std::string, List> gamepad;
    float mouseSensitivity = 0.1f;
    bool invertMouseY = false;
    float stickLookSpeed = 1.6f;
    float stickDeadzone = 0.2f;

    /// Bounds on what an untrusted file can make us read and log.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
    static constexpr std::size_t kMaxWarnings = 20;
    static constexpr std::size_t kMaxEchoed = 80;
    static constexpr std::size_t kMaxKeysPerControl = 8;

    static DesktopBindings Defaults();
    /// Reads the text over the defaults; lines it cannot use are skipped, the first
    /// kMaxWarnings each with a warning ("line N: ...") quoting at most kMaxEchoed bytes of
    /// the line, then one warning counting the rest.
    static DesktopBindings Parse(const std::string& text, std::vector<std::string>* warnings);
    std::string Serialize() const;
    /// Loads the file, or writes the defaults there when it does not exist. Problems are
    /// logged; the game always gets usable bindings.
    static DesktopBindings LoadOrCreate(const std::filesystem::path& path);

    /// The bindings the running host uses (the defaults until a host loads its file), so
    /// the game can name the player's own keys in its hints. Kept per host.
    static DesktopBindings& Active();
    /// The keys, then the gamepad buttons, bound to a control ("W / Up", "A"); empty lists
    /// when it is unbound.
    const List& KeysOf(const std::string& control) const;
    const List& GamepadOf(const std::string& control) const;

    /// The names the game reads, and the sides of its two movement axes.
    static const std::vector<std::string>& ControlNames();
};

}  // namespace emberloft
