/*
 * Supplies the bluebell tile set through Tiles() and a class name; all other behaviour is
 * inherited from PlantBlock.
 */
#pragma once
// A bluebell.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockBluebell : public PlantBlock {
public:
    const char* ClassName() const override { return "BlockBluebell"; }

protected:
    const Atlas::PlantTiles& Tiles() const override { return Atlas::BluebellPlant; }
};

}  // namespace emberloft
