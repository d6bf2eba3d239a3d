#pragma once
// Snow over grass; shares its tiles with BlockGravelGrass.
#include "world/Block.h"

namespace emberloft {

class BlockSnowGrass : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::GravelGrass, direction); }
    const char* ClassName() const override { return "BlockSnowGrass"; }
};

}  // namespace emberloft
