#pragma once
// Lava: a plain cube; it neither flows nor burns.
#include "world/Block.h"

namespace emberloft {

class BlockLava : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Lava, direction); }
    const char* ClassName() const override { return "BlockLava"; }
};

}  // namespace emberloft
