#pragma once
// A bluebell.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockBluebell : public PlantBlock {
public:
    BlockBluebell() : PlantBlock(Atlas::BluebellPlant, true) {}
    const char* ClassName() const override { return "BlockBluebell"; }
};

}  // namespace emberloft
