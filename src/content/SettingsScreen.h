#pragma once
// The visible settings screen: sound, view distance, mouse sensitivity, field of view,
// invert Y, fullscreen, vsync, the links the build has addresses for, the version and a
// close button, the headset mode's button; the small button that opens it while the mouse
// is free; the consent popup and the headset mode's reminder.
namespace emberloft {

class Camera;
class DesktopSettings;
class SceneObject;
class SettingsController;
class SettingsMenu;
class VmXRManager;

struct SettingsScreen {
    static constexpr int kDrawOrder = 90;
    SceneObject* panel = nullptr;
    SettingsMenu* menu = nullptr;
    DesktopSettings* desktop = nullptr;
    VmXRManager* xr = nullptr;
};

/// Builds the screen into the current scene, hidden, and wires it to the settings (before
/// their first frame) and to a DesktopSettings made beside them. backOpens: the back key
/// opens it while playing (in the game, not on the title).
SettingsScreen BuildSettingsScreen(SettingsController& settings, Camera* gameCamera, bool backOpens = true);

}  // namespace emberloft
