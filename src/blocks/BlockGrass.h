/*
 * Takes each face's tile from the atlas's grass strip and leaves all other behaviour to Block.
 */
#pragma once
// Grass-topped earth.
#include "world/Block.h"

namespace emberloft {

class BlockGrass : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Grass, direction); }
    const char* ClassName() const override { return "BlockGrass"; }
};

}  // namespace emberloft
