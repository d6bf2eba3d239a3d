#pragma once
// A standing torch: a thin post meshed as a culled cube. Its flame and point light
// are made the first time its top face is drawn, so a torch under a block that
// covers it stays dark until that block goes.
#include "platform/scene/ObjectRef.h"
#include "platform/scene/SceneObject.h"
#include "blocks/CubeFacedBlock.h"
#include "world/Block.h"

namespace emberloft {

class BlockTorch : public CubeFacedBlock {
public:
    ObjectRef<SceneObject> torchLight;  // transient: the flame holder with its light

    BlockTorch() { halfVoxSizeX = 0.1f; }

    bool IsSolid(Direction) override { return false; }
    Tile TexturePosition(Direction direction) override { return StripTile(Atlas::RockyEarth, direction); }
    const char* ClassName() const override { return "BlockTorch"; }
    void OnDestroy() override;

protected:
    void TopFaceShown(VmVoxel::Chunk* chunk, int x, int y, int z) override;
};

}  // namespace emberloft
