#pragma once
// The desktop's own options on the settings screen: field of view, invert Y, fullscreen
// and vsync. Each is applied at once and kept in the preference store; an option never
// chosen keeps what the window and the bindings file started with. The widgets are
// wired by the scene; any of them may be missing.
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class Camera;
class Slider;
class Text;
class Toggle;

class DesktopSettings : public Component {
public:
    static constexpr const char* fieldOfViewKey = "Field Of View";
    static constexpr const char* invertYKey = "Invert Y";
    static constexpr const char* fullscreenKey = "Fullscreen";
    static constexpr const char* vsyncKey = "Vsync";
    static constexpr float minFieldOfView = 60.0f;
    static constexpr float maxFieldOfView = 110.0f;

    float fieldOfView = 60.0f;
    bool invertY = false;
    bool fullscreen = false;
    bool vsync = true;

    ObjectRef<Camera> gameCamera;
    ObjectRef<Slider> fieldOfViewSlider;
    ObjectRef<Text> fieldOfViewLabel;
    ObjectRef<Toggle> invertYToggle, fullscreenToggle, vsyncToggle;

    /// Clamped to 60..110 and whole degrees; not applied while VR mode sets its own.
    void SetFieldOfView(float degrees);
    void SetInvertY(bool on);
    void SetFullscreen(bool on);
    void SetVsync(bool on);

protected:
    void Start() override;
    void Update() override;

private:
    void ApplyFieldOfView();
    void ShowValues();
    bool wasVr_ = false;
};

}  // namespace emberloft
