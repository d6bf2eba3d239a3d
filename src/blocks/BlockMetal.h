/*
 * Passes the strip's start cell to StripBlock, so one class can serve several metal colours.
 */
#pragma once
// Coloured metal.
#include "blocks/StripBlock.h"

namespace emberloft {

class BlockMetal : public StripBlock {
public:
    BlockMetal() = default;
    BlockMetal(int startX_, int startY_) : StripBlock(startX_, startY_) {}
    const char* ClassName() const override { return "BlockMetal"; }
};

}  // namespace emberloft
