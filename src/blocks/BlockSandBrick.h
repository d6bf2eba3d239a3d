/*
 * Takes each face's tile from one atlas strip; saved worlds find the class by ClassName().
 */
#pragma once
// Sandstone bricks.
#include "world/Block.h"

namespace emberloft {

class BlockSandBrick : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::SandBrick, direction); }
    const char* ClassName() const override { return "BlockSandBrick"; }
};

}  // namespace emberloft
