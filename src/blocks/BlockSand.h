#pragma once
// Sand; also the voxel of clouds.
#include "world/Block.h"

namespace emberloft {

class BlockSand : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Sand, direction); }
    const char* ClassName() const override { return "BlockSand"; }
};

}  // namespace emberloft
