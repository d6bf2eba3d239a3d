/*
 * Overrides Tiles() to give PlantBlock the daffodil's atlas entry by reference, so no block holds
 * a copy.
 */
#pragma once
// A daffodil.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockDaffodil : public PlantBlock {
public:
    const char* ClassName() const override { return "BlockDaffodil"; }

protected:
    const Atlas::PlantTiles& Tiles() const override { return Atlas::DaffodilPlant; }
};

}  // namespace emberloft
