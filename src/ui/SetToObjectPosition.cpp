#include "ui/SetToObjectPosition.h"

#include "platform/scene/SceneObject.h"

namespace emberloft {

void SetToObjectPosition::Update() {
    SceneObject* t = target.Get();
    if (!t) return;
    if (useChild) {
        // Without a child there is nothing to follow this frame.
        SceneObject* child = t->GetChild(0);
        if (!child) return;
        sceneObject()->SetPosition(child->position());
    } else {
        sceneObject()->SetPosition(t->position());
    }
}

}  // namespace emberloft
