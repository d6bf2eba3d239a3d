#pragma once
// The sky's field of cloud objects around the player, kept at a fixed count: twenty
// placed at start, every one drifting a unit a second along its own x axis, and the
// first that strays more than 150 units (horizontally) from the player each frame
// replaced by a new one ahead of the player. Now and then a storm makes the next
// ten replacements rain clouds.
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

class CloudController : public Component {
public:
    /// Scene data: the templates clouds are made from.
    std::vector<Template> cloudTemplates;
    std::vector<Template> rainCloudTemplates;
    /// Every cloud in the sky, in the order placed.
    std::vector<ObjectRef<SceneObject>> Clouds;
    /// Centre of the field.
    ObjectRef<SceneObject> playerTran;
    int minClouds = 20;
    /// An ordinary replacement starts a storm when its draw in 0..99 is at most this.
    float rainChance = 5;
    int rainCloudsInStorm = 10;
    /// Rain clouds placed in the current storm; rainCloudsInStorm means no storm.
    int rainCloudCount = 10;

    /// The creation step: places minClouds ordinary clouds around the player.
    void PlaceClouds();
    /// The per-frame step.
    void OnUpdate(float deltaTime);

protected:
    void Start() override;
    void Update() override;

private:
    void PlaceReplacement(const SceneObject& player);
    bool placed_ = false;
};

}  // namespace emberloft
