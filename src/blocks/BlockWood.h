/*
 * A flammable cube kind whose face tiles all come from one atlas strip, picked by direction.
 */
#pragma once
// Planks.
#include "world/Block.h"

namespace emberloft {

class BlockWood : public Block {
public:
    bool IsFlammable() override { return true; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Wood, direction); }
    const char* ClassName() const override { return "BlockWood"; }
};

}  // namespace emberloft
