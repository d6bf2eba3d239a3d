#pragma once
// A daisy.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockDaisy : public PlantBlock {
public:
    BlockDaisy() : PlantBlock(Atlas::DaisyPlant, true) {}
    const char* ClassName() const override { return "BlockDaisy"; }
};

}  // namespace emberloft
