#pragma once
// Three-step stairs, turned toward the player when placed. With yRot 0 the steps
// climb toward +z; every quad keeps the tile of the face operation that adds it,
// however it is turned. The collider is the drawn shape, so the steps can be walked.
#include "blocks/PlacementYaw.h"
#include "platform/core/Math.h"
#include "world/Block.h"
#include "world/KeptFields.h"
#include "world/WorldPos.h"

namespace emberloft {

class BlockStairs : public Block {
public:
    WorldPos pos;              // kept; never set
    int yRot = 0;              // kept, degrees
    float thirdVoxSize = 1.0f / 3.0f;  // kept
    Quaternion qAngle{1, 0, 0, 0};     // transient: rotation about the vertical axis by yRot

    BlockStairs() : yRot(PlacementYaw::FromPlayer(0)) { SetQuat(); }

    void SetQuat() {
        qAngle = Math::RotationAbout(static_cast<float>(yRot), Vec3::up);
        quatYRot_ = yRot;
    }

    bool IsSolid(Direction) override { return false; }
    /// Every face, unculled, in the order up, down, north, east, south, west (the
    /// common cases at once, from a table per quarter turn).
    MeshData& BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) override;
    // Final, so BlockData may add what they add all at once.
    MeshData& FaceDataUp(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final;
    MeshData& FaceDataDown(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final {
        return Block::FaceDataDown(chunk, x, y, z, meshData);
    }
    MeshData& FaceDataNorth(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final;
    MeshData& FaceDataEast(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final;
    MeshData& FaceDataSouth(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final;
    MeshData& FaceDataWest(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) final;
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::Gravel, direction); }
    const char* ClassName() const override { return "BlockStairs"; }
    void Keep(KeptFields& k) override {
        Block::Keep(k);
        k.Field("pos", pos);
        k.Field("yRot", yRot);
        k.Field("thirdVoxSize", thirdVoxSize);
        SetQuat();
    }

private:
    int quatYRot_ = 0;  // the yRot qAngle was worked out for
    /// Quads first..first+count-1 of the unturned shape, each added at C + qAngle(P)
    /// with the tile of its face (quarter turns read their corners from a table).
    void AddTurnedQuads(MeshData& meshData, int first, int count, int x, int y, int z);
};

}  // namespace emberloft
