#pragma once
// A trapdoor: the door's design laid on its side at the cell's centre, and it
// burns. Its model is made at the first build that draws the top face.
#include "blocks/PlacementYaw.h"
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "blocks/CubeFacedBlock.h"
#include "world/Block.h"
#include "world/KeptFields.h"

namespace emberloft {

class BlockTrapdoor : public CubeFacedBlock {
public:
    int yRot = 0;                      // kept
    ObjectRef<SceneObject> doorObject;  // transient

    BlockTrapdoor() : yRot(PlacementYaw::FromPlayer(-90)) { halfVoxSizeX = 0.5f; }

    bool IsSolid(Direction) override { return false; }
    bool IsTransparent() override { return true; }
    bool ShouldCollide() override { return false; }
    bool IsFlammable() override { return true; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::ModelOnly, direction); }
    const char* ClassName() const override { return "BlockTrapdoor"; }
    void OnDestroy() override;
    void Keep(KeptFields& k) override {
        Block::Keep(k);
        k.Field("yRot", yRot);
    }

protected:
    void TopFaceShown(VmVoxel::Chunk* chunk, int x, int y, int z) override;
};

}  // namespace emberloft
