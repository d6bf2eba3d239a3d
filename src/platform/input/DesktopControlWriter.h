#pragma once
// Writes one device's share of the named controls. Several sources feed the same
// controls (keyboard, gamepad, touch, a script), so a source never overwrites:
// an axis gets only the change of this source's value since the last frame, and a
// button is written only when this source's own state of it changes.
#include <map>
#include <string>
#include <string_view>

namespace emberloft {

class Input;

class DesktopControlWriter {
public:
    void Axis(Input& input, std::string_view name, float value);
    void Button(Input& input, std::string_view name, bool held);
    /// Takes back every contribution (releases buttons, removes axis shares).
    void ReleaseAll(Input& input);
    float AxisShare(std::string_view name) const;
    bool ButtonHeld(std::string_view name) const;

private:
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, bool, std::less<>> buttons_;
};

}  // namespace emberloft
