/*
 * Shows one atlas strip, its tile chosen by face direction; world files store its class name.
 */
#pragma once
// Rocky earth.
#include "world/Block.h"

namespace emberloft {

class BlockRockyEarth : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::RockyEarth, direction); }
    const char* ClassName() const override { return "BlockRockyEarth"; }
};

}  // namespace emberloft
