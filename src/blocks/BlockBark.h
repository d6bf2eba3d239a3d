/*
 * Keeps the inherited solidity, lets fire take hold, and picks each face's tile from the bark
 * strip.
 */
#pragma once
// Tree bark.
#include "world/Block.h"

namespace emberloft {

class BlockBark : public Block {
public:
    bool IsFlammable() override { return true; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Bark, direction); }
    const char* ClassName() const override { return "BlockBark"; }
};

}  // namespace emberloft
