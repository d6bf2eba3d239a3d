#pragma once
// Shared base of the small plants (flowers, grass tufts, seaweeds, crops): not solid,
// see-through, walked through, and replaced by a block the player places into their
// cell. A plant is two crossed cards through the middle of its cell, each side culled
// like a cube face; the up and down faces draw nothing. Not a stored kind of its own
// and adds no kept fields, so each plant's record is exactly the plain block's.
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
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
    // Final, so the cards may look their tile up from Tiles() directly.
    Tile TexturePosition(Direction direction) final {
        const Atlas::PlantTiles& tiles = Tiles();
        return direction == Direction::up || direction == Direction::down ? tiles.ends : tiles.sides;
    }
    std::array<Vector2, 4> FaceUVs(Direction direction) final { return TileUVs(TexturePosition(direction)); }

    /// The culled cube's rule: the up and down operations where those faces show, then
    /// the cards of the open sides together, as their face operations add them.
    MeshData& BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) override;
    // The cards: north and south are the two sides of the card across z, east and
    // west those of the card across x, each facing like the cube face it stands for.
    // Final, so BlockData may add them all at once.
    MeshData& FaceDataUp(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) override;
    MeshData& FaceDataDown(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) override;
    MeshData& FaceDataNorth(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final;
    MeshData& FaceDataEast(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final;
    MeshData& FaceDataSouth(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final;
    MeshData& FaceDataWest(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final;

protected:
    // A virtual rather than a member: plants fill whole meadows, and a plant block
    // stays the size of a plain one.
    virtual const Atlas::PlantTiles& Tiles() const = 0;
    /// For the decorated plants: the decoration's holder hangs 0.6 above the cell's
    /// centre (made once, kept in `field`).
    void Decorate(VmVoxel::Chunk* chunk, int x, int y, int z, ObjectRef<SceneObject>& field, const char* templatePath,
                  const char* holderName);
};

}  // namespace emberloft
