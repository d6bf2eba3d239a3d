#pragma once
// "Click to play" at the centre of the screen while the mouse is free on a desktop (and
// no finger has used the touch controls), so a new player knows how to start looking
// around. Drawn below the loading screen and the message boxes, which cover it.
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class PlayHint : public Component {
public:
    static constexpr int kSortingOrder = 50;
    /// A screen canvas with the hint, in the current scene.
    static PlayHint* Create();

    bool shown() const;

protected:
    void AfterUpdate() override;

private:
    ObjectRef<SceneObject> panel_;
};

}  // namespace emberloft
