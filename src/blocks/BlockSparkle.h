/*
 * Leaves the choice of strip to the constructor's caller; without arguments, StripBlock's own
 * defaults stand.
 */
#pragma once
// Sparkling colours.
#include "blocks/StripBlock.h"

namespace emberloft {

class BlockSparkle : public StripBlock {
public:
    BlockSparkle() = default;
    BlockSparkle(int startX_, int startY_) : StripBlock(startX_, startY_) {}
    const char* ClassName() const override { return "BlockSparkle"; }
};

}  // namespace emberloft
