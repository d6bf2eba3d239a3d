#pragma once
// Multicolour (only ever loaded from a world file).
#include "blocks/StripBlock.h"

namespace emberloft {

class BlockMulticolour : public StripBlock {
public:
    BlockMulticolour() = default;
    BlockMulticolour(int startX_, int startY_) : StripBlock(startX_, startY_) {}
    const char* ClassName() const override { return "BlockMulticolour"; }
};

}  // namespace emberloft
