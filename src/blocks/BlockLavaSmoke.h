#pragma once
// Lava with a smoke field that nothing sets.
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "world/Block.h"

namespace emberloft {

class BlockLavaSmoke : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Lava, direction); }
    ObjectRef<SceneObject> smokeParticles;  // transient, never set
    const char* ClassName() const override { return "BlockLavaSmoke"; }
};

}  // namespace emberloft
