#pragma once
// Turns the controls into world actions once per frame, in this order: dig the
// aimed block, place the equipped block, fire shots from a dragon's back,
// dismount, fly on and off, and the "Reset" button that wipes the preferences.
// PlayerController calls OnUpdate; the tutorial uses the aiming ray.
#include <optional>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Layers.h"
#include "platform/scene/ObjectRef.h"
#include "world/WorldPos.h"

namespace emberloft {

class Camera;
class PlayerController;
class SceneObject;
struct RayHit;

class VmInputController : public Component {
public:
    LayerMask raycastMask = Layers::RayLayersByDefault;
    ObjectRef<PlayerController> playerController;
    ObjectRef<Camera> mainCam;
    ObjectRef<SceneObject> dismountButton;
    ObjectRef<SceneObject> fireButton;
    float fireTime = 0.0f;
    static constexpr float timeBeforeFireCheck = 0.5f;
    /// Reach of a fire shot.
    static constexpr float fireDistance = 17.0f;
    /// A placed block must lie farther than this from the player's body.
    static constexpr float minPlaceDistance = 0.8f;
    /// The cells of the last dig and the last placement that went ahead (for run reports).
    std::optional<WorldPos> lastDigCell, lastPlaceCell;

    void OnUpdate(float deltaTime);
    /// The aiming ray through the screen centre of the main camera (see AimFromCamera).
    bool RaycastForwardWithoutSelf(float maxDist, RayHit& result, bool place);

    /// Every hit along the camera's centre ray up to maxDist on mask, without the
    /// player's own body, nearest first. False when nothing is left, and also when
    /// placing while standing on the ground with the ray through the player's body.
    static bool AimFromCamera(const Camera* camera, LayerMask mask, float maxDist, RayHit& result, bool place);

private:
    void DigStep();
    void PlaceStep();
    void FireStep(float deltaTime);
    /// Whether a block in the cell would overlap the player's body.
    static bool CellInsideBody(const Vector3& cell);
};

}  // namespace emberloft
