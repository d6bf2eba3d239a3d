#pragma once
// Lava: a plain cube; it neither flows nor burns.
#include "world/Block.h"

namespace emberloft {

class BlockLava : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(42, 6, direction); }
    const char* ClassName() const override { return "BlockLava"; }
};

}  // namespace emberloft
