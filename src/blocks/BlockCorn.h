#pragma once
// Corn.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockCorn : public PlantBlock {
public:
    BlockCorn() : PlantBlock(Atlas::CornPlant, true) {}
    const char* ClassName() const override { return "BlockCorn"; }
};

}  // namespace emberloft
