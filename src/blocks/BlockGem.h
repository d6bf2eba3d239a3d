/*
 * Turns off solidity on every side and reports transparency; the strip's start cell goes to
 * StripBlock, and collision stays as inherited.
 */
#pragma once
// Gems: transparent, not solid, colliding.
#include "blocks/StripBlock.h"

namespace emberloft {

class BlockGem : public StripBlock {
public:
    BlockGem() = default;
    BlockGem(int startX_, int startY_) : StripBlock(startX_, startY_) {}
    bool IsSolid(Direction) override { return false; }
    bool IsTransparent() override { return true; }
    const char* ClassName() const override { return "BlockGem"; }
};

}  // namespace emberloft
