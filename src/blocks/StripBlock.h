#pragma once
// Shared base of the kinds whose six tiles are a strip chosen per instance
// (startX, startY): the colour families. Not a stored kind of its own.
#include "world/Block.h"
#include "world/KeptFields.h"

namespace emberloft {

class StripBlock : public Block {
public:
    int startX = 0;  // first column of the strip
    int startY = 0;  // row of the strip

    StripBlock() = default;
    StripBlock(int startX_, int startY_) : startX(startX_), startY(startY_) {}

    Tile TexturePosition(Direction direction) override { return StripTile(startX, startY, direction); }
    void Keep(KeptFields& k) override {
        Block::Keep(k);
        k.Field("startX", startX);
        k.Field("startY", startY);
    }
};

}  // namespace emberloft
