#pragma once
// Hides the chat button it sits on from the first frame.
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

class DisableChatButton : public Component {
protected:
    void Start() override { sceneObject()->SetActive(false); }
};

}  // namespace emberloft
