/*
 * Pairs an atlas strip with a stored class name, which must stay unchanged for saved worlds to
 * load.
 */
#pragma once
// Sandstone cobbles.
#include "world/Block.h"

namespace emberloft {

class BlockSandCobble : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::SandCobble, direction); }
    const char* ClassName() const override { return "BlockSandCobble"; }
};

}  // namespace emberloft
