#pragma once
// Clear glass: a transparent cube that collides.
#include "world/Block.h"

namespace emberloft {

class BlockGlass : public Block {
public:
    bool IsSolid(Direction) override { return false; }
    bool IsTransparent() override { return true; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Glass, direction); }
    const char* ClassName() const override { return "BlockGlass"; }
};

}  // namespace emberloft
