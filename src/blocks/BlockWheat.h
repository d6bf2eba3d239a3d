#pragma once
// Wheat; the one crop that does not burn.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockWheat : public PlantBlock {
public:
    BlockWheat() : PlantBlock(Atlas::WheatPlant, false) {}
    const char* ClassName() const override { return "BlockWheat"; }
};

}  // namespace emberloft
