#pragma once
// Seaweed with fish.
#include "blocks/PlantBlock.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

class BlockSeaweedFish : public PlantBlock {
public:
    bool IsFlammable() override { return false; }
    ObjectRef<SceneObject> fishParticles;  // transient
    const char* ClassName() const override { return "BlockSeaweedFish"; }

protected:
    const Atlas::PlantTiles& Tiles() const override { return Atlas::SeaweedPlant; }
};

}  // namespace emberloft
