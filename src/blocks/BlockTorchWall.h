#pragma once
// A torch on a wall, turned toward the player when placed; seen through its
// model (with the light), made at the first build of its chunk.
#include "blocks/PlacementYaw.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "blocks/CubeFacedBlock.h"
#include "world/Block.h"
#include "world/KeptFields.h"

namespace emberloft {

class BlockTorchWall : public CubeFacedBlock {
public:
    int yRot = 0;                           // kept
    ObjectRef<SceneObject> wallTorchObject;  // transient

    BlockTorchWall() : yRot(PlacementYaw::FromPlayer(0)) {
        halfVoxSizeX = 0.5f;
        halfVoxSizeY = 0.5f;
    }

    bool IsSolid(Direction) override { return false; }
    bool IsTransparent() override { return true; }
    bool ShouldCollide() override { return false; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::ModelOnly, direction); }
    const char* ClassName() const override { return "BlockTorchWall"; }
    MeshData& BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) override;
    void OnDestroy() override;
    void Keep(KeptFields& k) override {
        Block::Keep(k);
        k.Field("yRot", yRot);
    }
};

}  // namespace emberloft
