#pragma once
// Crosshatch (only ever loaded from a world file).
#include "blocks/StripBlock.h"

namespace emberloft {

class BlockCrosshatch : public StripBlock {
public:
    BlockCrosshatch() = default;
    BlockCrosshatch(int startX_, int startY_) : StripBlock(startX_, startY_) {}
    bool IsFlammable() override { return true; }
    const char* ClassName() const override { return "BlockCrosshatch"; }
};

}  // namespace emberloft
