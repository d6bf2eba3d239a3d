#include "ui/Compass.h"

#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace emberloft {

void Compass::Update() {
    SceneObject* compass = compassTransform.Get();
    if (!compass) return;
    compass->LookAt(Vector3(0, 0, 10));
    RectTransform* needle = CompassNeedle.Get();
    if (!needle) return;
    const Quaternion q = compass->localRotation();
    // The heading about y, shown as a turn about the screen's z: (x, y, z, w) = (0, 0, -y, w).
    // Looking straight up or down there is no heading; the needle keeps its last one.
    if (q.y * q.y + q.w * q.w < 1e-8f) return;
    needle->sceneObject()->SetLocalRotation(Quaternion(q.w, 0, 0, -q.y));
}

}  // namespace emberloft
