#pragma once
// Seaweed; wet, so it does not burn.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockSeaweed : public PlantBlock {
public:
    bool IsFlammable() override { return false; }
    const char* ClassName() const override { return "BlockSeaweed"; }

protected:
    const Atlas::PlantTiles& Tiles() const override { return Atlas::SeaweedPlant; }
};

}  // namespace emberloft
