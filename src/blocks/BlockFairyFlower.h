#pragma once
// A flower with fairy sparkles.
// A small plant: a block the player places here replaces it. Its crossed quads
// come with the plant meshes; until then it meshes as a cube.
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "world/Block.h"

namespace emberloft {

class BlockFairyFlower : public Block {
public:
    bool IsSolid(Direction) override { return false; }
    bool IsTransparent() override { return true; }
    bool ShouldCollide() override { return false; }
    bool IsGrass() override { return true; }
    bool IsFlammable() override { return true; }
    Tile TexturePosition(Direction direction) override {
        if (direction == Direction::up || direction == Direction::down) return {2, 14};
        return {1, 14};
    }
    ObjectRef<SceneObject> fairyParticles;  // transient
    const char* ClassName() const override { return "BlockFairyFlower"; }
};

}  // namespace emberloft
