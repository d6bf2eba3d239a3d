#pragma once
// A wooden crate (row 0, columns 6-11).
#include "world/Block.h"

namespace emberloft {

class BlockCrate : public Block {
public:
    bool IsFlammable() override { return true; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Crate, direction); }
    const char* ClassName() const override { return "BlockCrate"; }
};

}  // namespace emberloft
