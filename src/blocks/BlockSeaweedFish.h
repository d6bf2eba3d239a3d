#pragma once
// Seaweed with fish.
// A small plant: a block the player places here replaces it. Its crossed quads
// come with the plant meshes; until then it meshes as a cube.
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "world/Block.h"

namespace emberloft {

class BlockSeaweedFish : public Block {
public:
    bool IsSolid(Direction) override { return false; }
    bool IsTransparent() override { return true; }
    bool ShouldCollide() override { return false; }
    bool IsGrass() override { return true; }
    Tile TexturePosition(Direction direction) override {
        if (direction == Direction::up || direction == Direction::down) return {2, 14};
        return {5, 14};
    }
    ObjectRef<SceneObject> fishParticles;  // transient
    const char* ClassName() const override { return "BlockSeaweedFish"; }
};

}  // namespace emberloft
