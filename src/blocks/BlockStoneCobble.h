/*
 * Differs from the other single-strip blocks just in its atlas strip and its saved class name.
 */
#pragma once
// Stone cobbles.
#include "world/Block.h"

namespace emberloft {

class BlockStoneCobble : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::StoneCobble, direction); }
    const char* ClassName() const override { return "BlockStoneCobble"; }
};

}  // namespace emberloft
