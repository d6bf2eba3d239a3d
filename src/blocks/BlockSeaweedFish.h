#pragma once
// Seaweed with fish.
#include "blocks/PlantBlock.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

class BlockSeaweedFish : public PlantBlock {
public:
    BlockSeaweedFish() : PlantBlock(Atlas::SeaweedPlant, false) {}
    ObjectRef<SceneObject> fishParticles;  // transient
    const char* ClassName() const override { return "BlockSeaweedFish"; }
};

}  // namespace emberloft
