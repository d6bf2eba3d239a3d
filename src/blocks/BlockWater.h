#pragma once
// Still water, drawn in the chunk's water mesh. Its lowered surface comes with
// the active-block meshes; until then it meshes as a cube.
#include "world/Block.h"
#include "world/KeptFields.h"

namespace emberloft {

class BlockWater : public Block {
public:
    float waterHeightMod = -0.2f;  // kept: how far the surface lies below the top of the cell

    bool IsWater() override { return true; }
    bool IsSolid(Direction) override { return false; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::SandCobble, direction); }
    const char* ClassName() const override { return "BlockWater"; }
    void Keep(KeptFields& k) override {
        Block::Keep(k);
        k.Field("waterHeightMod", waterHeightMod);
    }
};

}  // namespace emberloft
