#pragma once
// Snow; the "Stone" entry places it.
#include "world/Block.h"

namespace emberloft {

class BlockSnow : public Block {
public:
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Snow, direction); }
    const char* ClassName() const override { return "BlockSnow"; }
};

}  // namespace emberloft
