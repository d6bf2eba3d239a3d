#pragma once
// The visible settings screen: sound, view distance, mouse sensitivity, field of view,
// invert Y, fullscreen, vsync, the links the build has addresses for, the version and a
// close button; and the small button that opens it while the mouse is free.
namespace emberloft {

class Camera;
class DesktopSettings;
class SceneObject;
class SettingsController;
class SettingsMenu;

struct SettingsScreen {
    static constexpr int kDrawOrder = 90;
    SceneObject* panel = nullptr;
    SettingsMenu* menu = nullptr;
    DesktopSettings* desktop = nullptr;
};

/// Builds the screen into the current scene, hidden, and wires it to the settings (before
/// their first frame) and to a DesktopSettings made beside them. backOpens: the back key
/// opens it while playing (in the game, not on the title).
SettingsScreen BuildSettingsScreen(SettingsController& settings, Camera* gameCamera, bool backOpens = true);

}  // namespace emberloft
