/*
 * Plugs the crab grass tiles into PlantBlock by overriding Tiles(), and adds no state of its own.
 */
#pragma once
// A grass tuft.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockCrabGrass : public PlantBlock {
public:
    const char* ClassName() const override { return "BlockCrabGrass"; }

protected:
    const Atlas::PlantTiles& Tiles() const override { return Atlas::CrabGrassPlant; }
};

}  // namespace emberloft
