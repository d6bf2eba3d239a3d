/*
 * Differs from PlantBlock only in the atlas tiles it supplies and the class name it reports.
 */
#pragma once
// A flower.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockFlower : public PlantBlock {
public:
    const char* ClassName() const override { return "BlockFlower"; }

protected:
    const Atlas::PlantTiles& Tiles() const override { return Atlas::FlowerPlant; }
};

}  // namespace emberloft
