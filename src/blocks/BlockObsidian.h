#pragma once
// Obsidian.
#include "world/Block.h"

namespace emberloft {

class BlockObsidian : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(42, 7, direction); }
    const char* ClassName() const override { return "BlockObsidian"; }
};

}  // namespace emberloft
