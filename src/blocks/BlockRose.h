#pragma once
// A rose.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockRose : public PlantBlock {
public:
    BlockRose() : PlantBlock(Atlas::RosePlant, true) {}
    const char* ClassName() const override { return "BlockRose"; }
};

}  // namespace emberloft
