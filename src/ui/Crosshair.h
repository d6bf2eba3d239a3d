#pragma once
// The aim mark at the centre of the screen, shown while the mouse is captured or the
// touch controls are up (the game aims through the screen's centre then): a white cross over a wider dark one,
// so it reads on sky and snow alike. It takes no clicks.
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class RectTransform;

class Crosshair : public Component {
public:
    /// Above the game's other canvases, the loading screen included.
    static constexpr int kSortingOrder = 1000;
    /// A screen canvas in pixel units (the mark keeps its pixel sizes on any screen) with
    /// the mark in it, in the current scene.
    static Crosshair* Create();

    bool shown() const;

protected:
    void AfterUpdate() override;

private:
    ObjectRef<SceneObject> mark_;
    ObjectRef<RectTransform> bars_[4];  // dark horizontal, dark vertical, white horizontal, white vertical
};

}  // namespace emberloft
