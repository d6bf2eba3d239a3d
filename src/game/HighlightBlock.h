#pragma once
// Marks the block the player aims at with an outline object. It sits on the
// player's camera, aims through the screen centre and moves the mark only every
// tenth frame. Air, water and burning blocks are never marked: looking at them
// (or at the sky) leaves the mark where it was.
#include <memory>

#include "platform/scene/Component.h"
#include "platform/scene/Layers.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Resources.h"

namespace emberloft {

class Block;
class Camera;
class PlayerController;
class SceneObject;
struct RayHit;

class HighlightBlock : public Component {
public:
    LayerMask raycastMask = Layers::RayLayersByDefault;
    /// The look of the mark (a unit-cube outline centred on its origin).
    Template highlightTemplate;
    ObjectRef<Camera> mainCamera;
    ObjectRef<PlayerController> playerController;
    ObjectRef<SceneObject> highlight;
    /// The block last marked (kept so that "the same block" is an identity test).
    std::shared_ptr<Block> lastBlock;

    /// Frames between two updates of the mark.
    static constexpr int framesPerStep = 10;

    bool RaycastForwardWithoutSelf(float maxDist, RayHit& hit, bool place);
    /// The mark's update; runs on frames whose number is a multiple of framesPerStep.
    void Step();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace emberloft
