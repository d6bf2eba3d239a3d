#pragma once
// Seaweed; wet, so it does not burn.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockSeaweed : public PlantBlock {
public:
    BlockSeaweed() : PlantBlock(Atlas::SeaweedPlant, false) {}
    const char* ClassName() const override { return "BlockSeaweed"; }
};

}  // namespace emberloft
