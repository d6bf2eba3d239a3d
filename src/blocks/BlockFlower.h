#pragma once
// A flower.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockFlower : public PlantBlock {
public:
    BlockFlower() : PlantBlock(Atlas::FlowerPlant, true) {}
    const char* ClassName() const override { return "BlockFlower"; }
};

}  // namespace emberloft
