#pragma once
// A door, turned toward the player when placed; seen through its model, made at
// the first build that draws the block's top face (so a door under a block that
// covers it shows nothing). The colours differ only in their model.
#include "blocks/PlacementYaw.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "blocks/CubeFacedBlock.h"
#include "world/Block.h"
#include "world/KeptFields.h"

namespace emberloft {

class BlockDoor : public CubeFacedBlock {
public:
    int yRot = 0;                      // kept
    ObjectRef<SceneObject> doorObject;  // transient

    BlockDoor() : yRot(PlacementYaw::FromPlayer(-90)) { halfVoxSizeX = 0.5f; }

    bool IsSolid(Direction) override { return false; }
    bool IsTransparent() override { return true; }
    bool ShouldCollide() override { return false; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::ModelOnly, direction); }
    const char* ClassName() const override { return "BlockDoor"; }
    void OnDestroy() override;
    /// The model's template path.
    virtual const char* ModelPath() const { return "Objects/Door"; }
    void Keep(KeptFields& k) override {
        Block::Keep(k);
        k.Field("yRot", yRot);
    }

protected:
    void TopFaceShown(VmVoxel::Chunk* chunk, int x, int y, int z) override;
};

}  // namespace emberloft
