#pragma once
// Leaves: opaque but not solid, so faces between two leaf blocks are drawn.
#include "world/Block.h"

namespace emberloft {

class BlockLeaves : public Block {
public:
    bool IsSolid(Direction) override { return false; }
    bool IsFlammable() override { return true; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Leaves, direction); }
    const char* ClassName() const override { return "BlockLeaves"; }
};

}  // namespace emberloft
