/*
 * Differs from the other plants here only in its tile set, returned by reference, and its class
 * name.
 */
#pragma once
// Corn.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockCorn : public PlantBlock {
public:
    const char* ClassName() const override { return "BlockCorn"; }

protected:
    const Atlas::PlantTiles& Tiles() const override { return Atlas::CornPlant; }
};

}  // namespace emberloft
