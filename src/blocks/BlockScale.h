/*
 * Passes a strip's start to StripBlock, so one class serves several colours under one saved name.
 */
#pragma once
// Dragon-scale colours.
#include "blocks/StripBlock.h"

namespace emberloft {

class BlockScale : public StripBlock {
public:
    BlockScale() = default;
    BlockScale(int startX_, int startY_) : StripBlock(startX_, startY_) {}
    const char* ClassName() const override { return "BlockScale"; }
};

}  // namespace emberloft
