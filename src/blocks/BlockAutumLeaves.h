/*
 * Reports no side as solid whatever the direction asked, lets fire take hold, and picks each
 * face's tile from one atlas strip.
 */
#pragma once
// Autumn leaves: opaque but not solid.
#include "world/Block.h"

namespace emberloft {

class BlockAutumLeaves : public Block {
public:
    bool IsSolid(Direction) override { return false; }
    bool IsFlammable() override { return true; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::AutumnLeaves, direction); }
    const char* ClassName() const override { return "BlockAutumLeaves"; }
};

}  // namespace emberloft
