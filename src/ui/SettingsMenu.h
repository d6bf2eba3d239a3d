#pragma once
// Opens the settings screen: the Back key (Escape) while playing with the mouse captured
// opens it as the pause menu, and a small "SETTINGS" button shows while the mouse is free
// and the screen is closed. Closing is the settings' own back key and the close button.
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class SceneObject;

class SettingsMenu : public Component {
public:
    ObjectRef<SceneObject> settingsPanel;
    /// Shown while the mouse is free and the panel is closed.
    ObjectRef<SceneObject> openButton;
    /// False on the title, where the panel opens only from its button.
    bool backOpens = true;

    void Open();
    void Close();
    bool isOpen() const;

protected:
    // After every Update, so the settings' own back key (which closes) has run first and
    // one press never closes and reopens.
    void AfterUpdate() override;

private:
    bool pointerWasCaptured_ = false;
    bool dialogWasShowing_ = false;
    bool vrWasOn_ = false;
};

}  // namespace emberloft
