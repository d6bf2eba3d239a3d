#pragma once
// Keeps its object at target's position (or at target's first child's) every frame.
#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"

namespace emberloft {

class SceneObject;

class SetToObjectPosition : public Component {
public:
    ObjectRef<SceneObject> target;
    bool useChild = false;

protected:
    void Update() override;
};

}  // namespace emberloft
