#pragma once
// A bluebell.
// A small plant: a block the player places here replaces it. Its crossed quads
// come with the plant meshes; until then it meshes as a cube.
#include "world/Block.h"

namespace emberloft {

class BlockBluebell : public Block {
public:
    bool IsSolid(Direction) override { return false; }
    bool IsTransparent() override { return true; }
    bool ShouldCollide() override { return false; }
    bool IsGrass() override { return true; }
    bool IsFlammable() override { return true; }
    Tile TexturePosition(Direction direction) override {
        if (direction == Direction::up || direction == Direction::down) return {9, 30};
        return {9, 19};
    }
    const char* ClassName() const override { return "BlockBluebell"; }
};

}  // namespace emberloft
