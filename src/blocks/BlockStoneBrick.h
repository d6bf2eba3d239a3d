/*
 * Maps face directions onto one atlas strip and reports the class name that world files store.
 */
#pragma once
// Stone bricks.
#include "world/Block.h"

namespace emberloft {

class BlockStoneBrick : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::StoneBrick, direction); }
    const char* ClassName() const override { return "BlockStoneBrick"; }
};

}  // namespace emberloft
