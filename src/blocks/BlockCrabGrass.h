#pragma once
// A grass tuft.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockCrabGrass : public PlantBlock {
public:
    BlockCrabGrass() : PlantBlock(Atlas::CrabGrassPlant, true) {}
    const char* ClassName() const override { return "BlockCrabGrass"; }
};

}  // namespace emberloft
