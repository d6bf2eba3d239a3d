#pragma once
// Seaweed with a seahorse.
#include "blocks/PlantBlock.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"

namespace emberloft {

class BlockSeaweedSeahorse : public PlantBlock {
public:
    BlockSeaweedSeahorse() : PlantBlock(Atlas::SeaweedPlant, false) {}
    ObjectRef<SceneObject> seahorseParticles;  // transient
    const char* ClassName() const override { return "BlockSeaweedSeahorse"; }
};

}  // namespace emberloft
