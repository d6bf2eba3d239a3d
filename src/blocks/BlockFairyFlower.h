#pragma once
// A flower with fairy sparkles.
#include "blocks/PlantBlock.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

class BlockFairyFlower : public PlantBlock {
public:
    ObjectRef<SceneObject> fairyParticles;  // transient
    const char* ClassName() const override { return "BlockFairyFlower"; }

protected:
    const Atlas::PlantTiles& Tiles() const override { return Atlas::FlowerPlant; }
};

}  // namespace emberloft
