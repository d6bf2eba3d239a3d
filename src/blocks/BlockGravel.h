/*
 * Picks a tile by direction from the gravel strip; the rest is Block's default behaviour.
 */
#pragma once
// Gravel.
#include "world/Block.h"

namespace emberloft {

class BlockGravel : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Gravel, direction); }
    const char* ClassName() const override { return "BlockGravel"; }
};

}  // namespace emberloft
