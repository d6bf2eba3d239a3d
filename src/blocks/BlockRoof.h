#pragma once
// Roof tiles as a full cube.
#include "world/Block.h"

namespace emberloft {

class BlockRoof : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Roof, direction); }
    const char* ClassName() const override { return "BlockRoof"; }
};

}  // namespace emberloft
