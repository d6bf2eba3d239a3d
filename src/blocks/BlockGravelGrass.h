/*
 * Changes two things in Block: the strip its face tiles come from and the class name it reports.
 */
#pragma once
// Grass over gravel.
#include "world/Block.h"

namespace emberloft {

class BlockGravelGrass : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::GravelGrass, direction); }
    const char* ClassName() const override { return "BlockGravelGrass"; }
};

}  // namespace emberloft
