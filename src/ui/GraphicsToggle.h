#pragma once
// One button that steps the quality low -> medium -> high -> low: only the button of
// the stored quality shows, and pressing it moves to the next quality.
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class SceneObject;
class SettingsController;
class Toggle;

class GraphicsToggle : public Component {
public:
    ObjectRef<SceneObject> lowButton, mediumButton, highButton;
    ObjectRef<Toggle> lowToggle, mediumToggle, highToggle;
    ObjectRef<SettingsController> settingsController;

    void ClickLow();
    void ClickMedium();
    void ClickHigh();

protected:
    void Start() override { ShowStored(); }
    void Update() override { ShowStored(); }

private:
    void ShowStored();
    void ShowOnly(int quality);
};

}  // namespace emberloft
