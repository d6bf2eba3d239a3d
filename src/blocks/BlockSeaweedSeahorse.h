#pragma once
// Seaweed with a seahorse.
#include "blocks/PlantBlock.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

class BlockSeaweedSeahorse : public PlantBlock {
public:
    bool IsFlammable() override { return false; }
    ObjectRef<SceneObject> seahorseParticles;  // transient
    const char* ClassName() const override { return "BlockSeaweedSeahorse"; }

protected:
    const Atlas::PlantTiles& Tiles() const override { return Atlas::SeaweedPlant; }
};

}  // namespace emberloft
