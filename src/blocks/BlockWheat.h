#pragma once
// Wheat; the one crop that does not burn.
#include "blocks/PlantBlock.h"

namespace emberloft {

class BlockWheat : public PlantBlock {
public:
    bool IsFlammable() override { return false; }
    const char* ClassName() const override { return "BlockWheat"; }

protected:
    const Atlas::PlantTiles& Tiles() const override { return Atlas::WheatPlant; }
};

}  // namespace emberloft
