#pragma once
// A daisy.
// A small plant: a block the player places here replaces it. Its crossed quads
// come with the plant meshes; until then it meshes as a cube.
#include "world/Block.h"

namespace emberloft {

class BlockDaisy : public Block {
public:
    bool IsSolid(Direction) override { return false; }
    bool IsTransparent() override { return true; }
    bool ShouldCollide() override { return false; }
    bool IsGrass() override { return true; }
    bool IsFlammable() override { return true; }
    Tile TexturePosition(Direction direction) override {
        if (direction == Direction::up || direction == Direction::down) return {8, 30};
        return {8, 19};
    }
    const char* ClassName() const override { return "BlockDaisy"; }
};

}  // namespace emberloft
