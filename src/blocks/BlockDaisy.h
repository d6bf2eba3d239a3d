/*
 * Gives PlantBlock the daisy tiles through Tiles(); drawing and block rules are left to the base.
 */
#pragma once
// A daisy.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockDaisy : public PlantBlock {
public:
    const char* ClassName() const override { return "BlockDaisy"; }

protected:
    const Atlas::PlantTiles& Tiles() const override { return Atlas::DaisyPlant; }
};

}  // namespace emberloft
