#pragma once
// Shared base of the small plants (flowers, grass tufts, seaweeds, crops): not solid,
// see-through, walked through, and replaced by a block the player places into their
// cell. Their crossed quads come with the plant meshes; until then they mesh as a
// cube showing their card on the sides. Not a stored kind of its own and adds no
// kept fields, so each plant's record is exactly the plain block's.
#include "world/AtlasLayout.h"
#include "world/Block.h"

namespace emberloft {

class PlantBlock : public Block {
public:
    bool IsSolid(Direction) override { return false; }
    bool IsTransparent() override { return true; }
    bool ShouldCollide() override { return false; }
    bool IsGrass() override { return true; }
    bool IsFlammable() override { return true; }
    Tile TexturePosition(Direction direction) override {
        const Atlas::PlantTiles& tiles = Tiles();
        return direction == Direction::up || direction == Direction::down ? tiles.ends : tiles.sides;
    }

protected:
    // A virtual rather than a member: plants fill whole meadows, and a plant block
    // stays the size of a plain one.
    virtual const Atlas::PlantTiles& Tiles() const = 0;
};

}  // namespace emberloft
