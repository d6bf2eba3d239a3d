#pragma once
// A flower with fairy sparkles.
#include "blocks/PlantBlock.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

class BlockFairyFlower : public PlantBlock {
public:
    BlockFairyFlower() : PlantBlock(Atlas::FlowerPlant, true) {}
    ObjectRef<SceneObject> fairyParticles;  // transient
    const char* ClassName() const override { return "BlockFairyFlower"; }
};

}  // namespace emberloft
