#pragma once
// A coloured strip cube (also wool and crosshatch entries).
#include "blocks/StripBlock.h"

namespace emberloft {

class BlockBase : public StripBlock {
public:
    BlockBase() = default;
    BlockBase(int startX_, int startY_) : StripBlock(startX_, startY_) {}
    bool IsFlammable() override { return true; }
    const char* ClassName() const override { return "BlockBase"; }
};

}  // namespace emberloft
