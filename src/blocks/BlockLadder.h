#pragma once
// A ladder, turned toward the player when placed; seen through its model, made at
// the first build of its chunk. The model's collider is what the walking player
// climbs; the block itself does not collide.
#include "blocks/PlacementYaw.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "blocks/CubeFacedBlock.h"
#include "world/Block.h"
#include "world/KeptFields.h"

namespace emberloft {

class BlockLadder : public CubeFacedBlock {
public:
    int yRot = 0;                        // kept
    ObjectRef<SceneObject> ladderObject;  // transient

    BlockLadder() : yRot(PlacementYaw::FromPlayer(0)) { halfVoxSizeX = 0.5f; }

    bool IsSolid(Direction) override { return false; }
    bool IsTransparent() override { return true; }
    bool ShouldCollide() override { return false; }
    bool IsFlammable() override { return true; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::ModelOnly, direction); }
    const char* ClassName() const override { return "BlockLadder"; }
    MeshData& BlockData(VmVoxel::Chunk* chunk, int x, int y, int z, MeshData& meshData) override;
    void OnDestroy() override;
    void Keep(KeptFields& k) override {
        Block::Keep(k);
        k.Field("yRot", yRot);
    }
};

}  // namespace emberloft
