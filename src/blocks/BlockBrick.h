/*
 * Hands its strip start to StripBlock and, unlike BlockBase, leaves IsFlammable as inherited.
 */
#pragma once
// Coloured bricks.
#include "blocks/StripBlock.h"

namespace emberloft {

class BlockBrick : public StripBlock {
public:
    BlockBrick() = default;
    BlockBrick(int startX_, int startY_) : StripBlock(startX_, startY_) {}
    const char* ClassName() const override { return "BlockBrick"; }
};

}  // namespace emberloft
