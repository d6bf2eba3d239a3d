#pragma once
// Gravel.
#include "world/Block.h"

namespace emberloft {

class BlockGravel : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(0, 7, direction); }
    const char* ClassName() const override { return "BlockGravel"; }
};

}  // namespace emberloft
