#pragma once
// The stairs' shape with roof tiles.
#include "blocks/BlockStairs.h"

namespace emberloft {

class BlockHalfRoof : public BlockStairs {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Roof, direction); }
    const char* ClassName() const override { return "BlockHalfRoof"; }
};

}  // namespace emberloft
