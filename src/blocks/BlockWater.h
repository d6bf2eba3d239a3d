#pragma once
// Still water, drawn in the chunk's water mesh as its lowered surface only: one
// quad 0.3 above the cell's centre where nothing solid lies on it, no sides, no
// bottom, and no collider (swimming follows the global water level).
#include "world/Block.h"
#include "world/KeptFields.h"

namespace emberloft {

class BlockWater : public Block {
public:
    float waterHeightMod = -0.2f;  // kept: how far the surface lies below the top of the cell

    bool IsWater() override { return true; }
    bool IsSolid(Direction) override { return false; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::SandCobble, direction); }
    MeshData& BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) override;
    const char* ClassName() const override { return "BlockWater"; }
    void Keep(KeptFields& k) override {
        Block::Keep(k);
        k.Field("waterHeightMod", waterHeightMod);
    }
};

}  // namespace emberloft
