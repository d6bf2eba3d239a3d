#pragma once
// A daffodil.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockDaffodil : public PlantBlock {
public:
    BlockDaffodil() : PlantBlock(Atlas::DaffodilPlant, true) {}
    const char* ClassName() const override { return "BlockDaffodil"; }
};

}  // namespace emberloft
