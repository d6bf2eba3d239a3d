/*
 * Hands PlantBlock a tile set through Tiles() and inherits how the plant is built.
 */
#pragma once
// A rose.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockRose : public PlantBlock {
public:
    const char* ClassName() const override { return "BlockRose"; }

protected:
    const Atlas::PlantTiles& Tiles() const override { return Atlas::RosePlant; }
};

}  // namespace emberloft
