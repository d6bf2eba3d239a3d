#pragma once
// Wool (only ever loaded from a world file).
#include "blocks/StripBlock.h"

namespace emberloft {

class BlockWool : public StripBlock {
public:
    BlockWool() = default;
    BlockWool(int startX_, int startY_) : StripBlock(startX_, startY_) {}
    bool IsFlammable() override { return true; }
    const char* ClassName() const override { return "BlockWool"; }
};

}  // namespace emberloft
